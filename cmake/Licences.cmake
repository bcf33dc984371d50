# coilrun_stb_licence(FILE): writes stb_image's licence, the comment at the
# end of Debian's header, to FILE, for the downloads that carry the decoder
# (the Windows zip and installer, the web site).
function(coilrun_stb_licence file)
  file(READ /usr/include/stb/stb_image.h header)
  string(FIND "${header}" "This software is available under 2 licenses" start)
  string(SUBSTRING "${header}" ${start} -1 licence)
  string(REGEX REPLACE "\\*/[ \t\r\n]*$" "" licence "${licence}")
  file(WRITE ${file} "stb_image ${licence}")
endfunction()

# coilrun_game_licence(FILE [NOTE]): the game's own licence as a player reads
# it, with Windows' line ends: the copyright and the licence text that the
# "Files: *" paragraph of packaging/copyright names, without the
# machine-readable format's fields and continuation marks; then NOTE, if given,
# as a paragraph of its own, on one line.
function(coilrun_game_licence file)
  file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright copyright)
  string(REGEX MATCH "\nFiles: \\*\n[^\n]*(\n[^\n]+)*" game "\n${copyright}")
  string(REGEX MATCH "\nCopyright: ([^\n]*)" _ "${game}")
  set(holder "${CMAKE_MATCH_1}")
  string(REGEX MATCH "\nLicense: ([^\n]*)" _ "${game}")
  set(name "${CMAKE_MATCH_1}")
  # The licence's own paragraph: its name alone on the License line, the text
  # indented by one space below it, " ." for an empty line.
  string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" pattern "${name}")
  string(REGEX MATCH "\nLicense: ${pattern}\n(( [^\n]*\n?)+)" _ "\n${copyright}")
  set(text "${CMAKE_MATCH_1}")
  if(holder STREQUAL "" OR name STREQUAL "" OR text STREQUAL "")
    message(FATAL_ERROR "packaging/copyright: no copyright, licence or licence text for Files: *")
  endif()
  string(REGEX REPLACE "(^|\n) \\.(\n|$)" "\\1\\2" text "${text}")
  string(REGEX REPLACE "(^|\n) " "\\1" text "${text}")
  # A paragraph a line: the installer's licence box wraps it to its width,
  # where lines broken for 80 columns would break again, half-way along.
  string(STRIP "${text}" text)
  string(REPLACE "\n\n" "<paragraph>" text "${text}")
  string(REPLACE "\n" " " text "${text}")
  string(REPLACE "<paragraph>" "\n\n" text "${text}")
  set(licence "${PROJECT_NAME}\n\nCopyright ${holder}\n\n${text}\n")
  if(ARGC GREATER 1)
    set(licence "${licence}\n${ARGV1}\n")
  endif()
  string(REPLACE "\n" "\r\n" licence "${licence}")
  # Rewritten only when it changes, so the downloads are not packed again.
  get_filename_component(base ${file} NAME)
  get_filename_component(folder ${file} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(WRITE ${CMAKE_BINARY_DIR}/CMakeFiles/${base} "${licence}")
  file(COPY_FILE ${CMAKE_BINARY_DIR}/CMakeFiles/${base} ${file} ONLY_IF_DIFFERENT)
endfunction()
