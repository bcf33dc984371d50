# The game for 64-bit Windows, cross-built with mingw-w64 (cmake/MinGW.cmake),
# and its two downloads, made by CPack: a zip to unpack anywhere and an NSIS
# installer. tools/windows.sh fetches and builds the static GLFW and GLEW,
# configures this build into build-windows/ and runs CPack.
#
# Both downloads hold the same folder: coilrun.exe, data\ beside it (the game
# reads data\ under the current directory, which a double-click and the
# shortcuts set to this folder), README.txt and the licences.

# ---- The program ----
# A GUI program (no console window from Explorer), linked statically so it
# needs only what every Windows has: the system DLLs and opengl32.dll.
set_target_properties(coilrun PROPERTIES WIN32_EXECUTABLE ON)
target_link_options(coilrun PRIVATE -static)

# The icon: the desktop's icons in one .ico, made at build time; the largest
# kept as PNG, as Windows reads it since Vista, a tenth of its bitmap's size.
find_program(COILRUN_ICOTOOL icotool REQUIRED)
set(COILRUN_WINDOWS_ICON ${CMAKE_BINARY_DIR}/coilrun.ico)
set(COILRUN_ICON_PNGS)
foreach(size IN ITEMS 128 64 48)
  list(APPEND COILRUN_ICON_PNGS ${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}/coilrun.png)
endforeach()
add_custom_command(OUTPUT ${COILRUN_WINDOWS_ICON}
  COMMAND ${COILRUN_ICOTOOL} --create --output=${COILRUN_WINDOWS_ICON} ${COILRUN_ICON_PNGS}
          --raw=${PROJECT_SOURCE_DIR}/packaging/icons/256x256/coilrun.png
  DEPENDS ${COILRUN_ICON_PNGS} ${PROJECT_SOURCE_DIR}/packaging/icons/256x256/coilrun.png
  COMMENT "coilrun.ico from packaging/icons")
set(COILRUN_WINDOWS_MANIFEST ${CMAKE_BINARY_DIR}/coilrun.manifest)
configure_file(packaging/windows/coilrun.manifest.in ${COILRUN_WINDOWS_MANIFEST} @ONLY)
configure_file(packaging/windows/coilrun.rc.in ${CMAKE_BINARY_DIR}/coilrun.rc @ONLY)
target_sources(coilrun PRIVATE ${CMAKE_BINARY_DIR}/coilrun.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/coilrun.rc PROPERTIES
  OBJECT_DEPENDS "${COILRUN_WINDOWS_ICON};${COILRUN_WINDOWS_MANIFEST}")

# ---- What the downloads hold ----
configure_file(packaging/windows/README.txt.in ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
set(COILRUN_LICENCES ${CMAKE_BINARY_DIR}/licenses)
coilrun_stb_licence(${COILRUN_LICENCES}/stb_image.txt)
# The runtime that mingw-w64 links into every program: its C runtime start-up
# and, with the -posix compilers, winpthreads.
configure_file(/usr/share/doc/mingw-w64-common/copyright ${COILRUN_LICENCES}/mingw-w64-runtime.txt COPYONLY)
# The game's own, in plain words: the installer shows it on its licence page.
coilrun_game_licence(${COILRUN_LICENCES}/coilrun.txt
  "The font (data\\font.png and data\\font.csv), GLFW, GLEW, SDL2, stb_image and the \
MinGW-w64 runtime in this game come under licences of their own, in the other files of the licenses folder.")
configure_file(data/font-LICENSE.txt ${COILRUN_LICENCES}/font-dejavu.txt COPYONLY)
configure_file(${COILRUN_WINDOWS_DEPS}/licenses/glfw.txt ${COILRUN_LICENCES}/glfw.txt COPYONLY)
configure_file(${COILRUN_WINDOWS_DEPS}/licenses/glew.txt ${COILRUN_LICENCES}/glew.txt COPYONLY)
configure_file(${COILRUN_WINDOWS_DEPS}/licenses/sdl2.txt ${COILRUN_LICENCES}/sdl2.txt COPYONLY)

set(COILRUN_DATA_PATHS ${COILRUN_DATA_FILES})
list(TRANSFORM COILRUN_DATA_PATHS PREPEND ${PROJECT_SOURCE_DIR}/data/)
install(TARGETS coilrun RUNTIME DESTINATION .)
install(FILES ${COILRUN_DATA_PATHS} DESTINATION data)
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
install(DIRECTORY ${COILRUN_LICENCES}/ DESTINATION licenses)

# ---- The installer's pictures ----
# The icon on the pages' background, drawn by tools/makeicon.cpp when the
# game is built. It runs here, so it is built for this machine, with its own
# compiler, from the sources of its target in cmake/Install.cmake.
find_program(COILRUN_HOST_CXX NAMES g++ c++ REQUIRED)
set(COILRUN_HOST_TOOLS ${CMAKE_BINARY_DIR}/host)
file(MAKE_DIRECTORY ${COILRUN_HOST_TOOLS})
set(COILRUN_MAKEICON_OBJECTS)
foreach(source IN ITEMS tools/makeicon.cpp game/World.cpp)
  get_filename_component(name ${source} NAME_WE)
  set(object ${COILRUN_HOST_TOOLS}/${name}.o)
  add_custom_command(OUTPUT ${object}
    COMMAND ${COILRUN_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -I${PROJECT_SOURCE_DIR}
            -MD -MF ${object}.d -c ${PROJECT_SOURCE_DIR}/${source} -o ${object}
    DEPENDS ${source} DEPFILE ${object}.d
    COMMENT "Building ${source} for the build machine")
  list(APPEND COILRUN_MAKEICON_OBJECTS ${object})
endforeach()
set(COILRUN_MAKEICON ${COILRUN_HOST_TOOLS}/makeicon)
add_custom_command(OUTPUT ${COILRUN_MAKEICON}
  COMMAND ${COILRUN_HOST_CXX} ${COILRUN_MAKEICON_OBJECTS} -o ${COILRUN_MAKEICON} -lz
  DEPENDS ${COILRUN_MAKEICON_OBJECTS})
# The Modern UI's page background (its default, named so the pictures match
# it), and the pictures at the sizes it shows them, so nothing is stretched.
set(COILRUN_INSTALLER_BACKGROUND FFFFFF)
set(COILRUN_INSTALLER_WELCOME ${CMAKE_BINARY_DIR}/installer-welcome.bmp) # welcome and finish pages, 164 x 314
set(COILRUN_INSTALLER_HEADER ${CMAKE_BINARY_DIR}/installer-header.bmp) # the other pages' header, 150 x 57
add_custom_command(OUTPUT ${COILRUN_INSTALLER_WELCOME} ${COILRUN_INSTALLER_HEADER}
  COMMAND ${COILRUN_MAKEICON} 128 ${COILRUN_INSTALLER_WELCOME} 164x314 ${COILRUN_INSTALLER_BACKGROUND}
  COMMAND ${COILRUN_MAKEICON} 48 ${COILRUN_INSTALLER_HEADER} 150x57 ${COILRUN_INSTALLER_BACKGROUND}
  DEPENDS ${COILRUN_MAKEICON}
  COMMENT "The installer's pictures, from the icon")
add_custom_target(installer_pictures ALL DEPENDS ${COILRUN_INSTALLER_WELCOME} ${COILRUN_INSTALLER_HEADER})

# ---- The downloads ----
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME Coilrun)
set(CPACK_PACKAGE_VENDOR "Coilrun developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(COILRUN_DOWNLOAD_NAME coilrun-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_PACKAGE_FILE_NAME ${COILRUN_DOWNLOAD_NAME})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Coilrun)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Coilrun)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A small 3-D snake game")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_BINARY_DIR}/licenses/coilrun.txt)
set(CPACK_STRIP_FILES ON)
# The zip unpacks into one folder named after it.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

# The installer: 64-bit (Debian's makensis makes a 32-bit one unless told),
# into Program Files, listed in Apps & features with the icon and version.
set(CPACK_NSIS_PACKAGE_NAME Coilrun)
set(CPACK_NSIS_DISPLAY_NAME Coilrun)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_MUI_ICON ${COILRUN_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${COILRUN_WINDOWS_ICON})
set(CPACK_NSIS_INSTALLED_ICON_NAME coilrun.exe)
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${COILRUN_INSTALLER_WELCOME})
set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP ${COILRUN_INSTALLER_WELCOME})
# The header's picture, for the uninstaller's pages too.
set(CPACK_NSIS_MUI_HEADERIMAGE ${COILRUN_INSTALLER_HEADER})
# The shortcuts are made while the install folder is the output folder, so it
# is their working folder, where the game finds data\.
set(CPACK_NSIS_MENU_LINKS coilrun.exe Coilrun)
# Lines of our own in CPack's script: the pages' background, which the
# pictures above are drawn on; the game's name and version at the foot of
# every page in place of NSIS's (CPACK_NSIS_BRANDING_TEXT always asks for a
# /TRIM option, which makensis refuses when it does not run on Windows); a
# desktop shortcut, offered on the last page and left unticked, which a silent
# install (/S, which skips the pages) makes when given /DESKTOPSHORTCUT.
# Target comes first in these lines, before the script adds any data; CPack
# hands makensis no option with a space in it.
set(CPACK_NSIS_DEFINES "
  Target amd64-unicode
  !define MUI_BGCOLOR ${COILRUN_INSTALLER_BACKGROUND}
  BrandingText \"Coilrun ${PROJECT_VERSION}\"
  !include FileFunc.nsh
  !define MUI_FINISHPAGE_SHOWREADME \"\"
  !define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
  !define MUI_FINISHPAGE_SHOWREADME_TEXT \"Create a desktop shortcut\"
  !define MUI_FINISHPAGE_SHOWREADME_FUNCTION CoilrunDesktopShortcut
  Function CoilrunDesktopShortcut
    SetOutPath \"$INSTDIR\"
    CreateShortCut \"$DESKTOP\\Coilrun.lnk\" \"$INSTDIR\\coilrun.exe\"
  FunctionEnd")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  \${GetParameters} $R0
  ClearErrors
  \${GetOptions} $R0 /DESKTOPSHORTCUT $R1
  IfErrors coilrunNoDesktopShortcut
    Call CoilrunDesktopShortcut
  coilrunNoDesktopShortcut:")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Delete \"$DESKTOP\\Coilrun.lnk\"")
# The values above reach CPack as they are written, quotes and all.
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)

# ---- For the tests under Wine ----
# Where the first food lands under this C runtime, from the game's own rules:
# the Windows test runs it under Wine.
add_executable(windows_probe_points tests/ProbePoints.cpp)
target_link_libraries(windows_probe_points PRIVATE coilrun_render_base coilrun_warnings)
target_link_options(windows_probe_points PRIVATE -static)

# The game's store for the Windows test: a best saved as a game saves it, so
# that the next run of coilrun.exe shows it.
add_executable(windows_store_tool tests/StoreTool.cpp)
target_link_libraries(windows_store_tool PRIVATE coilrun_store coilrun_warnings)
target_link_options(windows_store_tool PRIVATE -static)

# A start-up failure with a line of the test's own (UTF-8), reported as the
# game reports one: the Windows test reads its message box.
add_executable(windows_startup_failure_line WIN32
  tests/StartupFailureLine.cpp app/desktop/DesktopSystemWindows.cpp)
target_include_directories(windows_startup_failure_line PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(windows_startup_failure_line PRIVATE coilrun_warnings)
target_link_options(windows_startup_failure_line PRIVATE -static)

# ---- The Windows test ----
# One test a subject (tests/windows/), each with its own verdict: the
# downloads as a Windows player meets them, under Wine on a private Xvfb,
# played by the Linux build's test programs. A subject whose pieces are
# missing (this build's downloads, Wine, the Linux build) is skipped, and says
# what is missing. They share this build's Wine prefix, so one runs at a time.
if(COILRUN_TESTS)
  enable_testing()
  set(COILRUN_LINUX_BUILD ${PROJECT_SOURCE_DIR}/build CACHE PATH
      "The Linux build whose test programs play the Windows game under Wine")
  # The installer under the name tools/windows.sh gives it.
  set(COILRUN_WINDOWS_TEST_ARGS ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}
      ${CMAKE_BINARY_DIR}/${COILRUN_DOWNLOAD_NAME}.zip ${CMAKE_BINARY_DIR}/${COILRUN_DOWNLOAD_NAME}-setup.exe
      ${COILRUN_LINUX_BUILD})
  set(COILRUN_WINDOWS_TESTS)
  foreach(subject IN ITEMS exe zip store sound pad faults message-box high-dpi installer-pages install)
    string(REPLACE - _ name windows_${subject})
    add_test(NAME ${name}
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/${subject}.sh ${COILRUN_WINDOWS_TEST_ARGS})
    list(APPEND COILRUN_WINDOWS_TESTS ${name})
  endforeach()
  # A backstop: every Wine call inside has a limit of its own.
  set_tests_properties(${COILRUN_WINDOWS_TESTS} PROPERTIES LABELS windows SKIP_RETURN_CODE 77
                       RESOURCE_LOCK wineprefix TIMEOUT 1800)
endif()
