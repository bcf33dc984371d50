#!/bin/bash
# What goes wrong at start, as the Linux game's tests play it: bad data a
# Windows player can cause, and the start-up faults with standard output and
# error redirected.
source "$(dirname "$0")/harness.sh"
needs_build "$exe" "$zip"
needs_tools unzip
needs_linux tests/bad_data_tests
wine_session
unzip_game

play "bad data: no data\\ folder (said once on standard error), no font.png, a shader that does not compile" \
    bad_data_tests \
    "Cases/BadDataTest.IsReportedAndTheGameRunsOn/data_folder_missing
     Cases/BadDataTest.IsReportedAndTheGameRunsOn/font_png_missing
     Cases/BadDataTest.IsReportedAndTheGameRunsOn/shader_syntax_error" \
    COILRUN_GAME="$exe" COILRUN_DATA_DIRECTORY='data\'

# Started with its output redirected, a game that cannot start says why on
# standard error and ends with status 1, with no message box: a box would
# wait for a click, which the script's time limit turns into a failure.
if out=$(wine_run "$kRunLimit" "$wine_tests/startup-faults.sh" "$game" "$folder" 2>&1); then
    pass "start-up faults, redirected: one line on standard error, status 1, no message box"
    grep '^ok ' <<<"$out" | sed 's/^/    /'
else
    fail "start-up faults, redirected" "$out"
fi

summary
