#!/bin/bash
# The zip, unpacked where a player might: the whole game played from there,
# and what the folder holds besides the game.
source "$(dirname "$0")/harness.sh"
needs_build "$zip" "$build/windows_probe_points.exe"
needs_tools unzip
needs_linux tests/end_to_end_tests
wine_session
unzip_game
use_first_food

play "the unzipped game in \"${folder%/*}\": start screen, Left to a blurred Game Over, Space, Escape, \
a tap shorter than a frame" end_to_end_tests \
    "EndToEndTest.AWholeGameAsAPlayerSeesIt EndToEndTest.PrintsItsFrameRateAndClosesOnEscape
     EndToEndTest.ATapShorterThanAFrameStillStartsTheGame"

missing=""
for f in README.txt licenses/coilrun.txt licenses/glfw.txt licenses/glew.txt licenses/stb_image.txt \
    licenses/font-dejavu.txt licenses/mingw-w64-runtime.txt licenses/sdl2.txt; do
    [ -s "$folder/$f" ] || missing+=" $f"
done
if [ -n "$missing" ]; then
    fail "the zip lacks$missing"
elif [ "$(head -c 200 "$folder/README.txt" | grep -c $'\r$')" -eq 0 ]; then
    fail "the zip's README.txt has no CR LF ends"
else
    pass "the zip's README.txt and licences are there, README.txt with CR LF ends"
fi

summary
