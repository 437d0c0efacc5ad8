# The browser program: the same app and game as the desktop, with the web backend (canvas,
# touch, keys, main loop, saves in IndexedDB), the shared renderer on WebGL2 and the mixer
# on the toolchain's built-in OpenAL. Included after the desktop targets are defined.

file(GLOB_RECURSE WEB_MEDIA_SOURCES CONFIGURE_DEPENDS
    src/platform/backend/web/*.cpp src/platform/render/gl/*.cpp src/platform/audio/al/*.cpp)
add_library(heartrun_web_media STATIC ${WEB_MEDIA_SOURCES})
heartrun_engine_defaults(heartrun_web_media)
# The renderer includes the desktop GL loader's header; on the web the same names come from
# the toolchain's GLES 3 headers through a stand-in of that header.
target_include_directories(heartrun_web_media BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/backend/web/gl)
target_link_libraries(heartrun_web_media PUBLIC heartrun_engine)
# Assets and the font sit in the browser's file system at the same paths as on the build
# machine, so every path compiled into the program holds there too.
set(HEARTRUN_WEB_FONT "${PROJECT_BINARY_DIR}/fonts/DejaVuSans.ttf")
file(COPY /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf DESTINATION ${PROJECT_BINARY_DIR}/fonts)
target_compile_definitions(heartrun_web_media PRIVATE HEARTRUN_FONT_PATH="${HEARTRUN_WEB_FONT}")

target_link_libraries(heartrun PRIVATE heartrun_web_media)
target_compile_definitions(heartrun PRIVATE HEARTRUN_WITH_MEDIA=1)
# The page loads heartrun.js, which fetches heartrun.wasm and heartrun.data (the assets).
file(GLOB_RECURSE HEARTRUN_WEB_ASSETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
target_link_options(heartrun PRIVATE
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    -sFORCE_FILESYSTEM=1
    -lidbfs.js -lopenal
    "--pre-js=${PROJECT_SOURCE_DIR}/src/platform/backend/web/heartrun-pre.js"
    "-sEXPORTED_RUNTIME_METHODS=['ccall','FS']"
    "--preload-file=${PROJECT_SOURCE_DIR}/assets@${PROJECT_SOURCE_DIR}/assets"
    "--preload-file=${HEARTRUN_WEB_FONT}@${HEARTRUN_WEB_FONT}")
set_property(TARGET heartrun APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/platform/backend/web/heartrun-pre.js ${HEARTRUN_WEB_ASSETS})
set_target_properties(heartrun PROPERTIES SUFFIX ".js")

# Our own page, beside the program.
configure_file(${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_BINARY_DIR}/index.html COPYONLY)
