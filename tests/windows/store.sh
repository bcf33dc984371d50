#!/bin/bash
# The player's store, %APPDATA%\Coilrun\store.txt: where a best saved under
# Windows lands, the unzipped game reading it back, and a profile folder whose
# name has a letter beyond ASCII.
source "$(dirname "$0")/harness.sh"
needs_build "$zip" "$build/windows_store_tool.exe" "$build/windows_probe_points.exe"
needs_tools unzip
needs_linux tests/end_to_end_tests
wine_session
unzip_game
use_first_food

# A best saved as a game saves it, by the game's own store code built for
# Windows; then the unzipped game, a second run, shows it at Game Over.
out=$(wine_run "$kProgramLimit" wine "$build/windows_store_tool.exe" 700 2>&1 | tr -d '\r')
where=$(head -n1 <<<"$out")
if [ "$(cat "$roaming/Coilrun/store.txt" 2>/dev/null)" = $'coilrun-store 1\nbest 700' ] &&
    [ "$(winepath -u "$where" 2>/dev/null)" -ef "$roaming/Coilrun/store.txt" ]; then
    pass "a best saved under Windows lands in %APPDATA%\\Coilrun\\store.txt ($where)"
else
    fail "a best saved under Windows is not in $roaming/Coilrun/store.txt" "$out"
fi
play "the unzipped game, a second run: its Game Over shows the best the first one saved" end_to_end_tests \
    "EndToEndBest.GameOverShowsTheStoredBest" COILRUN_STORE_FILE="$roaming/Coilrun/store.txt"

# A profile whose folder has a letter beyond ASCII in its name: the store's
# path is wide all the way. The prefix gets its own profile folder back
# however the check ends.
profile="$WINEPREFIX/drive_c/users/Jürgen"
folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
# appData PATH: where the known-folder call finds %APPDATA%.
appData() {
    wine_run "$kProgramLimit" wine reg add "$folders" /v AppData /t REG_EXPAND_SZ /d "$1" /f >/dev/null 2>&1
}
mkdir -p "$profile/AppData/Roaming"
on_exit "appData '%USERPROFILE%\\AppData\\Roaming'; rm -rf '$profile'"
appData 'C:\users\Jürgen\AppData\Roaming'
out=$(wine_run "$kProgramLimit" wine "$build/windows_store_tool.exe" 900 2>&1 | tr -d '\r')
stored=$(cat "$profile/AppData/Roaming/Coilrun/store.txt" 2>/dev/null)
if [ "$stored" = $'coilrun-store 1\nbest 900' ] && grep -q 'Jürgen' <<<"$out"; then
    pass "with the profile in C:\\users\\Jürgen, the store is saved there: $(head -n1 <<<"$out")"
else
    fail "with the profile in C:\\users\\Jürgen, no store there" "$out"
fi

summary
