# The browser program: the same app and game as the desktop, with the web backend (canvas,
# touch, keys, main loop, saves in IndexedDB), the shared renderer on WebGL2 and the mixer
# on the toolchain's built-in OpenAL. Included after the desktop targets are defined.

file(GLOB_RECURSE WEB_MEDIA_SOURCES CONFIGURE_DEPENDS
    src/platform/backend/web/*.cpp src/platform/render/gl/*.cpp src/platform/audio/al/*.cpp)
# main installs the quit-signal watch whenever it has a window; a page never receives one, but
# the program links the same.
list(APPEND WEB_MEDIA_SOURCES src/platform/backend/sdl/QuitSignals.cpp)
add_library(heartrun_web_media STATIC ${WEB_MEDIA_SOURCES})
heartrun_engine_defaults(heartrun_web_media)
# The renderer includes the desktop GL loader's header; on the web the same names come from
# the toolchain's GLES 3 headers through a stand-in of that header.
target_include_directories(heartrun_web_media BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/backend/web/gl)
target_link_libraries(heartrun_web_media PUBLIC heartrun_engine)

# The package holds the assets, and the font beside them, under one fixed folder of the
# browser's file system, whatever the checkout is called.
set(HEARTRUN_WEB_ASSETS_FOLDER /assets)
foreach(_target heartrun heartrun_app)
    get_target_property(_definitions ${_target} COMPILE_DEFINITIONS)
    list(FILTER _definitions EXCLUDE REGEX "^HEARTRUN_ASSETS_DIR=")
    list(APPEND _definitions "HEARTRUN_ASSETS_DIR=\"${HEARTRUN_WEB_ASSETS_FOLDER}\"")
    set_property(TARGET ${_target} PROPERTY COMPILE_DEFINITIONS ${_definitions})
endforeach()

# Only the glyphs the game shows: the whole font would be a quarter of the download.
find_program(HEARTRUN_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(HEARTRUN_DEBIAN_PYTHON python3 REQUIRED)
execute_process(COMMAND "${HEARTRUN_DEBIAN_PYTHON}" -c "import fontTools"
    RESULT_VARIABLE _font_tools OUTPUT_QUIET ERROR_QUIET)
if(NOT _font_tools EQUAL 0)
    message(FATAL_ERROR "${HEARTRUN_DEBIAN_PYTHON} has no fontTools; run scripts/install-web-deps.sh")
endif()
file(GLOB_RECURSE HEARTRUN_WEB_TEXTS CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/assets/scenes/*.json ${PROJECT_SOURCE_DIR}/assets/templates/*.json
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
set(HEARTRUN_WEB_FONT "${PROJECT_BINARY_DIR}/fonts/DejaVuSans.ttf")
add_custom_command(OUTPUT "${HEARTRUN_WEB_FONT}"
    COMMAND "${HEARTRUN_DEBIAN_PYTHON}" "${PROJECT_SOURCE_DIR}/tools/make_web_font.py" "${HEARTRUN_WEB_FONT}"
    DEPENDS "${PROJECT_SOURCE_DIR}/tools/make_web_font.py" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
        ${HEARTRUN_WEB_TEXTS}
    COMMENT "Cutting the font down to the game's glyphs")
add_custom_target(heartrun_web_font DEPENDS "${HEARTRUN_WEB_FONT}")
target_compile_definitions(heartrun_web_media PRIVATE
    HEARTRUN_FONT_PATH="${HEARTRUN_WEB_ASSETS_FOLDER}/fonts/DejaVuSans.ttf")

target_link_libraries(heartrun PRIVATE heartrun_web_media)
target_compile_definitions(heartrun PRIVATE HEARTRUN_WITH_MEDIA=1)
add_dependencies(heartrun heartrun_web_font)
# The page downloads heartrun.js and heartrun.wasm, and the assets in two packages that
# web/prepare-site.mjs packs (what the menu needs first, the levels once it is up); the
# program's start writes them into its file system.
file(GLOB_RECURSE HEARTRUN_WEB_ASSETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
target_link_options(heartrun PRIVATE
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sFORCE_FILESYSTEM=1
    -lidbfs.js -lopenal
    "--pre-js=${PROJECT_SOURCE_DIR}/src/platform/backend/web/heartrun-pre.js"
    "-sEXPORTED_RUNTIME_METHODS=['ccall','FS']")
set_property(TARGET heartrun APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/platform/backend/web/heartrun-pre.js)
set_target_properties(heartrun PROPERTIES SUFFIX ".js")

# Our own page beside the program, its manifest and icons, and the offline worker;
# web/prepare-site.mjs then packs the assets, renames the program's files and the packages
# after their contents, writes their list into the page and the worker, and the brotli and
# gzip copies a server sends.
configure_file(${PROJECT_SOURCE_DIR}/web/manifest.webmanifest ${PROJECT_BINARY_DIR}/manifest.webmanifest COPYONLY)
set(HEARTRUN_WEB_ICONS icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png)
list(TRANSFORM HEARTRUN_WEB_ICONS PREPEND "${PROJECT_BINARY_DIR}/icons/" OUTPUT_VARIABLE _icon_files)
add_custom_command(OUTPUT ${_icon_files}
    COMMAND "${HEARTRUN_DEBIAN_PYTHON}" "${PROJECT_SOURCE_DIR}/tools/make_web_icons.py" "${PROJECT_BINARY_DIR}/icons"
    DEPENDS "${PROJECT_SOURCE_DIR}/tools/make_web_icons.py"
    COMMENT "Drawing the app icons")
find_program(HEARTRUN_NODE node REQUIRED)
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/sw.js" "${PROJECT_BINARY_DIR}/index.html"
    COMMAND "${HEARTRUN_NODE}" "${PROJECT_SOURCE_DIR}/web/prepare-site.mjs" "${PROJECT_BINARY_DIR}"
        "${PROJECT_SOURCE_DIR}/web/index.html" "${PROJECT_SOURCE_DIR}/web/sw.js"
        "${PROJECT_SOURCE_DIR}/assets" "${HEARTRUN_WEB_FONT}"
    DEPENDS heartrun heartrun_web_font ${_icon_files} "${PROJECT_BINARY_DIR}/manifest.webmanifest"
        ${HEARTRUN_WEB_ASSETS} "${HEARTRUN_WEB_FONT}"
        "${PROJECT_SOURCE_DIR}/web/index.html" "${PROJECT_SOURCE_DIR}/web/sw.js" "${PROJECT_SOURCE_DIR}/web/prepare-site.mjs"
    COMMENT "Preparing the site: content names, the page's file list, the offline worker, compressed copies" VERBATIM)
add_custom_target(heartrun_web_page ALL DEPENDS "${PROJECT_BINARY_DIR}/sw.js")
