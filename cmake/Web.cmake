# The game as a web site, built with emscripten from the same sources, in a
# folder of its own, build-web/site/, which holds exactly what a static host
# serves: index.html with its page.css and page.js, coilrun.js, coilrun.wasm
# and coilrun.data (the data folder, preloaded so the game's fopen("data/...")
# works), the web app manifest with its icons and screenshots, the service
# worker sw.js and the licence texts, and beside each of them but the PNGs its
# compressed copies (.br, .gz). The build's own files stay outside it.
# tools/web.sh installs the npm packages the browser test needs, configures
# and builds it.
set(COILRUN_SITE ${CMAKE_BINARY_DIR}/site)
set_target_properties(coilrun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${COILRUN_SITE})

# The browser's stand-ins for GLFW and OpenGL: emscripten's GLFW 3 on a WebGL 2
# (OpenGL ES 3.0) context and nothing older. The frame loop yields to the
# browser once per frame until its next animation frame (an EM_ASYNC_JS import,
# which asyncify knows by its name); asyncify lets the loop keep its desktop
# shape. Only direct calls lead from main to that yield, so indirect calls need
# no instrumenting.
set(COILRUN_WEB_STAGE ${CMAKE_BINARY_DIR}/data)
target_link_options(coilrun PRIVATE
  -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT
  -sENVIRONMENT=web -sMALLOC=emmalloc
  --preload-file ${COILRUN_WEB_STAGE}@data)

# emcc's JavaScript optimizer needs Debian's node modules (acorn), which a
# Node.js from elsewhere does not look in.
set(COILRUN_WEB_LINK_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The data folder as the page reads it: the desktop's shader files with their
# version line made GLSL ES 3.00, and the font files as they are.
set(COILRUN_WEB_DATA)
foreach(name IN LISTS COILRUN_SHADER_FILES)
  add_custom_command(OUTPUT ${COILRUN_WEB_STAGE}/${name}
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/data/${name} -DOUT=${COILRUN_WEB_STAGE}/${name}
            -P ${PROJECT_SOURCE_DIR}/cmake/GlslEs.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${name} ${PROJECT_SOURCE_DIR}/cmake/GlslEs.cmake
    COMMENT "GLSL ES 3.00 copy of data/${name}")
  list(APPEND COILRUN_WEB_DATA ${COILRUN_WEB_STAGE}/${name})
endforeach()
foreach(name IN LISTS COILRUN_FONT_FILES ITEMS font-LICENSE.txt)
  add_custom_command(OUTPUT ${COILRUN_WEB_STAGE}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/${name} ${COILRUN_WEB_STAGE}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${name})
  list(APPEND COILRUN_WEB_DATA ${COILRUN_WEB_STAGE}/${name})
endforeach()
add_custom_target(coilrun_web_data DEPENDS ${COILRUN_WEB_DATA})
add_dependencies(coilrun coilrun_web_data)
# The data package is written by the link, so a changed data file relinks.
set_target_properties(coilrun PROPERTIES LINK_DEPENDS "${COILRUN_WEB_DATA}"
                      CXX_LINKER_LAUNCHER "${COILRUN_WEB_LINK_LAUNCHER}")

# The page: the canvas, its style and the script that starts the game; no
# inline script or style, so a strict Content-Security-Policy can serve it.
# The script and the style without their comments (tools/web-strip.js, which
# reads the script with Debian's acorn, as emcc does).
find_program(COILRUN_NODE node REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/app/web/index.html ${COILRUN_SITE}/index.html COPYONLY)
foreach(name IN ITEMS page.css page.js)
  add_custom_command(OUTPUT ${COILRUN_SITE}/${name}
    COMMAND ${COILRUN_WEB_LINK_LAUNCHER} ${COILRUN_NODE} ${PROJECT_SOURCE_DIR}/tools/web-strip.js
            ${PROJECT_SOURCE_DIR}/app/web/${name} ${COILRUN_SITE}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/app/web/${name} ${PROJECT_SOURCE_DIR}/tools/web-strip.js
    COMMENT "site/${name} without its comments")
endforeach()

# ---- Installable and offline ----
# The manifest names the icons the icon tool drew and two of the browser
# test's screenshots, copied beside it.
set(COILRUN_SITE_FILES)
macro(coilrun_site_file from to)
  configure_file(${PROJECT_SOURCE_DIR}/${from} ${COILRUN_SITE}/${to} COPYONLY)
  list(APPEND COILRUN_SITE_FILES ${COILRUN_SITE}/${to})
endmacro()
coilrun_site_file(app/web/manifest.webmanifest manifest.webmanifest)
foreach(size IN ITEMS 48 192 512)
  coilrun_site_file(packaging/icons/${size}x${size}/coilrun.png icons/coilrun-${size}.png)
endforeach()
coilrun_site_file(packaging/icons/maskable/coilrun-512.png icons/coilrun-maskable-512.png)
coilrun_site_file(app/web/screenshots/wide.png screenshots/wide.png)
coilrun_site_file(app/web/screenshots/narrow.png screenshots/narrow.png)
# What the page is made of, and under which terms: the game, the font its
# texts are drawn with, stb_image, and emscripten's runtime in coilrun.js.
coilrun_site_file(packaging/copyright licenses/coilrun.txt)
coilrun_site_file(data/font-LICENSE.txt licenses/font-dejavu.txt)
coilrun_stb_licence(${COILRUN_SITE}/licenses/stb_image.txt)
configure_file(/usr/share/doc/emscripten/copyright ${COILRUN_SITE}/licenses/emscripten.txt COPYONLY)
# The service worker's list of files with their hashes and a hash of them all,
# written after the link, from what the link wrote, before the worker's own
# code without its comments (which stays outside the site). The files the game
# needs offline, named here alone: the page (the worker keeps it as './', the
# address it is fetched by) and its style and script, the game's script,
# WebAssembly and data, the manifest and the page's icon.
set(COILRUN_OFFLINE_FILES index.html page.css page.js coilrun.js coilrun.wasm coilrun.data
    manifest.webmanifest icons/coilrun-48.png)
# The link writes the game's three files; the others are the site's files above.
set(COILRUN_OFFLINE_DEPENDS coilrun)
foreach(name IN LISTS COILRUN_OFFLINE_FILES)
  if(NOT name MATCHES "^coilrun\\.")
    list(APPEND COILRUN_OFFLINE_DEPENDS ${COILRUN_SITE}/${name})
  endif()
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js
  COMMAND ${COILRUN_WEB_LINK_LAUNCHER} ${COILRUN_NODE} ${PROJECT_SOURCE_DIR}/tools/web-strip.js
          ${PROJECT_SOURCE_DIR}/app/web/sw.js ${CMAKE_BINARY_DIR}/sw.js
  DEPENDS ${PROJECT_SOURCE_DIR}/app/web/sw.js ${PROJECT_SOURCE_DIR}/tools/web-strip.js
  COMMENT "sw.js without its comments")
add_custom_command(OUTPUT ${COILRUN_SITE}/sw.js
  COMMAND ${COILRUN_NODE} ${PROJECT_SOURCE_DIR}/tools/web-precache.js ${COILRUN_SITE}
          ${CMAKE_BINARY_DIR}/sw.js ${COILRUN_OFFLINE_FILES}
  DEPENDS ${COILRUN_OFFLINE_DEPENDS} ${PROJECT_SOURCE_DIR}/tools/web-precache.js ${CMAKE_BINARY_DIR}/sw.js
  COMMENT "Service worker and its precache list")
add_custom_target(coilrun_web_offline ALL DEPENDS ${COILRUN_SITE}/sw.js)

# Every file a browser may fetch but the PNGs (compressed already) also as
# FILE.br and FILE.gz beside it, for hosts that send the compressed copy a
# browser accepts. Each pair is written again when its file changes; the link
# rewrites coilrun.js, .wasm and .data together, so theirs follow the link.
set(COILRUN_SITE_COMPRESSED)
function(coilrun_compress)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "FILES;DEPENDS")
  set(outputs)
  set(inputs)
  list(JOIN arg_FILES " " names)
  foreach(name IN LISTS arg_FILES)
    list(APPEND outputs ${COILRUN_SITE}/${name}.br ${COILRUN_SITE}/${name}.gz)
    list(APPEND inputs ${COILRUN_SITE}/${name})
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${COILRUN_NODE} ${PROJECT_SOURCE_DIR}/tools/web-compress.js ${inputs}
    DEPENDS ${arg_DEPENDS} ${PROJECT_SOURCE_DIR}/tools/web-compress.js
    COMMENT "Compressed copies of ${names}")
  set(COILRUN_SITE_COMPRESSED ${COILRUN_SITE_COMPRESSED} ${outputs} PARENT_SCOPE)
endfunction()
coilrun_compress(FILES coilrun.js coilrun.wasm coilrun.data DEPENDS coilrun)
foreach(name IN ITEMS index.html page.css page.js sw.js manifest.webmanifest licenses/coilrun.txt
                      licenses/font-dejavu.txt licenses/stb_image.txt licenses/emscripten.txt)
  coilrun_compress(FILES ${name} DEPENDS ${COILRUN_SITE}/${name})
endforeach()
add_custom_target(coilrun_web_compressed ALL DEPENDS ${COILRUN_SITE_COMPRESSED})

# ---- The browser test ----
# Where the probes of the scene fall, from the game's own World and camera
# maths under the browser's C runtime (its rand gives the food); run by Node.
add_executable(web_probe_points tests/ProbePoints.cpp)
target_link_libraries(web_probe_points PRIVATE coilrun_render_base coilrun_warnings)
# One file: this emscripten would fetch() a separate .wasm, which Node cannot do
# with a file path.
target_link_options(web_probe_points PRIVATE -sENVIRONMENT=node -sSINGLE_FILE)
set_target_properties(web_probe_points PROPERTIES CXX_LINKER_LAUNCHER "${COILRUN_WEB_LINK_LAUNCHER}")

# "This frame at scale 2 is that frame at scale 1" (tests/SameFrame.h), for
# the page's test: the screenshots it is given are files on the disk.
add_executable(web_same_frame tests/SameFrameTool.cpp)
target_link_libraries(web_same_frame PRIVATE coilrun_render_base coilrun_warnings)
target_link_options(web_same_frame PRIVATE -sENVIRONMENT=node -sSINGLE_FILE -sNODERAWFS=1
                    -sALLOW_MEMORY_GROWTH=1)
set_target_properties(web_same_frame PROPERTIES CXX_LINKER_LAUNCHER "${COILRUN_WEB_LINK_LAUNCHER}")

if(COILRUN_TESTS)
  enable_testing()
  # One test an engine, so a failure names its engine: Debian's Chromium
  # (playwright-core), Firefox ESR (puppeteer-core) and WebKitGTK
  # (selenium-webdriver and WebKitWebDriver), with the npm packages that
  # tools/web.sh installs here. Firefox and WebKit draw WebGL through an X
  # display: a private Xvfb, larger than the window the test asks for.
  # Limits for a loaded 2-core machine: about three times what each takes here
  # (Chromium about three minutes, Firefox and WebKit about two and a half).
  # The game's numbers and the same-frame rule come from the build's tools.
  set(COILRUN_BROWSER_TEST node ${PROJECT_SOURCE_DIR}/tests/web/browser-test.js)
  set(COILRUN_BROWSER_TEST_ARGS ${COILRUN_SITE} ${CMAKE_BINARY_DIR} $<TARGET_FILE:web_probe_points>
      $<TARGET_FILE:web_same_frame>)
  add_test(NAME browser_test_chromium COMMAND ${COILRUN_BROWSER_TEST} chromium ${COILRUN_BROWSER_TEST_ARGS})
  foreach(engine IN ITEMS firefox webkit)
    add_test(NAME browser_test_${engine}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/with-display.sh ${COILRUN_BROWSER_TEST} ${engine}
                     ${COILRUN_BROWSER_TEST_ARGS})
  endforeach()
  set_tests_properties(browser_test_chromium PROPERTIES TIMEOUT 600)
  set_tests_properties(browser_test_firefox browser_test_webkit PROPERTIES TIMEOUT 480)
  set_tests_properties(browser_test_chromium browser_test_firefox browser_test_webkit PROPERTIES
                       ENVIRONMENT "NODE_PATH=${CMAKE_BINARY_DIR}/node_modules;COILRUN_SCREEN=1280x1024x24"
                       # One browser at a time: each would slow the others past their limits.
                       RESOURCE_LOCK browser LABELS page)
  # The server `tools/web.sh serve` runs, against this build's files, and the
  # build's tools that write what it serves.
  add_test(NAME web_server_test
           COMMAND node ${PROJECT_SOURCE_DIR}/tests/web/server-test.js ${COILRUN_SITE})
  set_tests_properties(web_server_test PROPERTIES TIMEOUT 60 ENVIRONMENT NODE_PATH=/usr/share/nodejs
                       LABELS page)
endif()
