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
