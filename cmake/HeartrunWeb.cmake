# Dependencies of the WebAssembly build, made to look like the desktop's: the same target
# names (BulletCollision, LinearMath, glm::glm, nlohmann_json::nlohmann_json) so that the
# engine, the game and the app build unchanged.
#
# The collision library has no WebAssembly package, so its Debian source is fetched with
# `apt-get source` (scripts/install-web-deps.sh adds the deb-src entry) and compiled here.
# The header-only libraries come from their Debian packages through a private include
# folder, because adding /usr/include itself would mix the host's C library headers into
# the WebAssembly build.

set(HEARTRUN_WEB_DEPS "${CMAKE_BINARY_DIR}/_deps")

# Optimised for size, across the whole program: the program is most of what a phone downloads
# before the first frame, and a slow line is the longest part of the start. -Os with link-time
# optimisation sends a fifth less than -O2 and starts sooner; a frame costs about the same, well
# under its budget (-Oz is a little smaller still, but slower to start and to play).
set(HEARTRUN_WEB_OPTIMISE -Os -flto)

# The collision library ------------------------------------------------------------------
set(_bullet_root "${HEARTRUN_WEB_DEPS}/bullet")
function(heartrun_find_bullet_source out)
    file(GLOB _dirs LIST_DIRECTORIES true "${_bullet_root}/bullet-*")
    foreach(_dir IN LISTS _dirs)
        if(EXISTS "${_dir}/src/btBulletCollisionAll.cpp" AND EXISTS "${_dir}/src/btLinearMathAll.cpp")
            set(${out} "${_dir}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

heartrun_find_bullet_source(HEARTRUN_BULLET_SOURCE)
if(NOT HEARTRUN_BULLET_SOURCE)
    find_program(HEARTRUN_APT_GET apt-get)
    if(NOT HEARTRUN_APT_GET)
        message(FATAL_ERROR "The web build fetches the collision library's source with apt-get, which is missing.")
    endif()
    file(REMOVE_RECURSE "${_bullet_root}")
    file(MAKE_DIRECTORY "${_bullet_root}")
    message(STATUS "Fetching the collision library's source with apt-get source bullet")
    execute_process(COMMAND "${HEARTRUN_APT_GET}" source bullet
        WORKING_DIRECTORY "${_bullet_root}"
        RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    heartrun_find_bullet_source(HEARTRUN_BULLET_SOURCE)
    if(NOT _rc EQUAL 0 OR NOT HEARTRUN_BULLET_SOURCE)
        message(FATAL_ERROR "apt-get source bullet failed (exit ${_rc}); run scripts/install-web-deps.sh, "
            "which adds the deb-src entry and dpkg-dev.\n${_err}")
    endif()
endif()
message(STATUS "Collision library source: ${HEARTRUN_BULLET_SOURCE}")

set(BULLET_INCLUDE_DIRS "${HEARTRUN_BULLET_SOURCE}/src")
# Each library has a single-file build that includes all of its sources.
add_library(LinearMath STATIC "${HEARTRUN_BULLET_SOURCE}/src/btLinearMathAll.cpp")
add_library(BulletCollision STATIC "${HEARTRUN_BULLET_SOURCE}/src/btBulletCollisionAll.cpp")
foreach(_lib LinearMath BulletCollision)
    target_include_directories(${_lib} SYSTEM PUBLIC "${BULLET_INCLUDE_DIRS}")
    # Third-party code: its warnings are not ours to fix, and it always builds optimised.
    target_compile_options(${_lib} PRIVATE -w ${HEARTRUN_WEB_OPTIMISE})
endforeach()
target_link_libraries(BulletCollision PUBLIC LinearMath)

# Header-only libraries ------------------------------------------------------------------
set(_headers "${HEARTRUN_WEB_DEPS}/include")
file(MAKE_DIRECTORY "${_headers}")
foreach(_dir glm nlohmann)
    if(NOT EXISTS "/usr/include/${_dir}")
        message(FATAL_ERROR "/usr/include/${_dir} is missing; run scripts/install-deps.sh")
    endif()
    if(NOT EXISTS "${_headers}/${_dir}")
        file(CREATE_LINK "/usr/include/${_dir}" "${_headers}/${_dir}" SYMBOLIC)
    endif()
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${_headers}")

# Toolchain settings ------------------------------------------------------------------
# The toolchain's standard library has coroutines only as the experimental header, which
# platform/core/Coroutine.h picks; its deprecation notice is not a fault of ours.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A release build takes the size flags above for the whole program.
list(JOIN HEARTRUN_WEB_OPTIMISE " " _optimise)
set(CMAKE_C_FLAGS_RELEASE "${_optimise} -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "${_optimise} -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "${_optimise}")
# Neither the program nor its package may name the folder it was built in.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
