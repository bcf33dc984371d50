#!/bin/bash
# A game pad, as the Linux game's test plays one: Wine's own pad driver
# (winebus) reads the fake Xbox 360 pad the Linux test plugs in
# (tests/with-fake-pad.sh, umockdev) through udev, there being no SDL here to
# read it with, and gives it to the game as an XInput pad, as Windows gives an
# Xbox pad.
source "$(dirname "$0")/harness.sh"
needs_build "$zip"
needs_tools unzip umockdev-run
needs_linux tests/pad_tests
wine_session
unzip_game

wine_run "$kProgramLimit" wine reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v 'Enable SDL' \
    /t REG_DWORD /d 0 /f >/dev/null 2>&1
# Wine's server must start inside the fake, which the test's game starts.
wine_end
play "a game pad through Wine's XInput: the d-pad left to a blurred Game Over, A to a new game" pad_tests \
    "FakePad.DpadLeftEndsTheGameAndAStartsANewOne"

summary
