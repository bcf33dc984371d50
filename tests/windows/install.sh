#!/bin/bash
# The installer run as a player runs it, silently: what it installs, both
# shortcuts opened, the installed game played, its entry in Apps & features,
# and the uninstall, which keeps the player's store and nothing else.
source "$(dirname "$0")/harness.sh"
needs_build "$setup" "$zip" "$build/windows_store_tool.exe" "$build/windows_probe_points.exe"
needs_tools unzip import compare
needs_linux tests/installed_game_tests tests/shortcut_folder
# A run that stopped half-way may have left the game installed; the install
# starts from a prefix without it.
[ ! -e "$build/wineprefix/drive_c/Program Files/Coilrun" ] || rm -rf "$build/wineprefix"
wine_session
unzip_game
use_first_food
installed="$WINEPREFIX/drive_c/Program Files/Coilrun"

# Everything in the prefix but Windows' own folder and the temporary files.
inventory() {
    (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort)
    # Nothing outside the prefix: Wine's menu entries for the shortcuts would
    # land in the home folder.
    find "$HOME/.local/share/applications" "$HOME/Desktop" -maxdepth 3 -iname '*coilrun*' 2>/dev/null | sort
}
before=$(inventory)

# Silent, with the desktop shortcut that the last page offers (/S skips the
# pages; /DESKTOPSHORTCUT asks for it, as the ticked box does).
out=$(wine_run "$kProgramLimit" wine "$setup" /S /DESKTOPSHORTCUT 2>&1 &&
    wine_run "$kProgramLimit" wineserver -w)
status=$?
if [ "$status" -ne 0 ]; then
    fail "the silent install: status $status" "$out"
elif [ -f "$installed/coilrun.exe" ] && [ -f "$installed/Uninstall.exe" ]; then
    want=$(cd "$folder" && find . ! -type d | sort)
    got=$(cd "$installed" && find . ! -type d ! -name Uninstall.exe | sort)
    if [ "$want" = "$got" ]; then
        pass "the installer installs silently into Program Files what the zip holds, and an uninstaller"
    else
        fail "the installed files differ from the zip's (< zip, > installed)" \
            "$(diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | grep '^[<>]')"
    fi
else
    fail "no coilrun.exe and Uninstall.exe in $installed after a silent install"
fi

# shortcutFolder LNK: the shortcut starts the game in the install folder,
# where it finds data\. Prints the folder as a Linux path.
shortcutFolder() {
    local workdir unix
    workdir=$("$linux/tests/shortcut_folder" "$1" | tr -d '\r')
    unix=$(winepath -u "$workdir" 2>/dev/null)
    [ -n "$unix" ] && [ "$(cd "$unix" && pwd -P)" = "$(cd "$installed" && pwd -P)" ] && echo "$unix"
}
startMenu=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Coilrun/Coilrun.lnk' | head -n1)
if [ -z "$startMenu" ]; then
    fail "no Start-menu shortcut Coilrun\\Coilrun.lnk"
elif ! workdir=$(shortcutFolder "$startMenu"); then
    fail "the Start-menu shortcut's working folder is not the install folder" \
        "$("$linux/tests/shortcut_folder" "$startMenu" 2>&1)"
else
    pass "the Start-menu shortcut starts the game in the install folder"
    play "the installed game, started in its shortcut's folder: start screen, frame rates, Escape" \
        installed_game_tests "InstalledGame.ShowsTheStartScreenPrintsFrameRatesAndQuitsOnEscape" \
        COILRUN_GAME="$installed/coilrun.exe" COILRUN_GAME_FOLDER="$workdir"
fi

# The game's window shows what the installed game showed when the installed
# game's test started it in the install folder: the start screen, drawn with
# its data (a game started elsewhere draws nothing). At most 1% of its pixels
# off by more than a little.
showsInstalledStartScreen() {
    local area
    area=$(window_area) || return 1
    import -window root -depth 8 -crop "$area" +repage "$shots/desktop-shortcut.png" 2>/dev/null || return 1
    local off
    off=$(compare -metric AE -fuzz 3% "$shots/desktop-shortcut.png" "$shots/installed.png" null: 2>&1)
    [ "$off" -lt 4800 ] 2>/dev/null
}
# The desktop shortcut, opened as a double-click opens it: the game's window
# comes up, and Escape closes it. (start returns once the shortcut is opened,
# /wait or not: the window says the game is running.)
desktop=$(find "$WINEPREFIX/drive_c/users" -path '*/Desktop/Coilrun.lnk' | head -n1)
if [ -z "$desktop" ]; then
    fail "no desktop shortcut Coilrun.lnk after /DESKTOPSHORTCUT" \
        "$(find "$WINEPREFIX/drive_c/users" -name '*.lnk')"
elif ! shortcutFolder "$desktop" >/dev/null; then
    fail "the desktop shortcut's working folder is not the install folder" \
        "$("$linux/tests/shortcut_folder" "$desktop" 2>&1)"
# (Into a file: the game inherits start's output, and would keep a pipe open
# until it ends.)
elif ! wine_run "$kProgramLimit" wine start /unix "$desktop" >"$work/start.log" 2>&1; then
    fail "the desktop shortcut: start could not open it" "$(cat "$work/start.log")"
elif ! within "$kProgramLimit" window_shown; then
    fail "the desktop shortcut: no game window after $kProgramLimit s"
elif ! within "$kProgramLimit" showsInstalledStartScreen; then
    fail "the desktop shortcut's game never showed the installed game's start screen: see \
$shots/desktop-shortcut.png"
elif ! close_game; then
    fail "the desktop shortcut's game is still open after $kProgramLimit s of Escape"
else
    pass "the desktop shortcut starts the game in the install folder, at its start screen; Escape closes it"
fi

uninstallKey='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Coilrun'
entry=$(wine_run "$kProgramLimit" wine reg query "$uninstallKey" 2>/dev/null | tr -d '\r')
if grep -q "DisplayVersion.*REG_SZ.*$version\$" <<<"$entry" &&
    grep -q 'DisplayIcon.*coilrun\.exe$' <<<"$entry" &&
    grep -q 'UninstallString.*Uninstall\.exe' <<<"$entry"; then
    pass "Apps & features lists Coilrun $version with its icon and uninstaller"
else
    fail "the uninstall entry in the registry lacks the version, icon or uninstaller" "$entry"
fi

# A game played with the installed game keeps its best, as any game's would.
wine_run "$kProgramLimit" wine "$build/windows_store_tool.exe" 400 >/dev/null 2>&1
out=$(wine_run "$kProgramLimit" wine "$installed/Uninstall.exe" /S 2>&1 &&
    wine_run "$kProgramLimit" wineserver -w)
status=$?
after=$(inventory)
# What the uninstall leaves is the player's store, its folder and nothing else.
store=$(cd "$WINEPREFIX/drive_c" && realpath --relative-to=. "$roaming/Coilrun")
left=$(diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") | grep '^[<>]')
if [ "$status" -ne 0 ]; then
    fail "the silent uninstall: status $status" "$out"
elif grep -qx "> ./$store/store.txt" <<<"$left" && ! grep -v "^> ./$store\(/\|$\)" <<<"$left" >/dev/null &&
    ! wine_run "$kProgramLimit" wine reg query "$uninstallKey" >/dev/null 2>&1; then
    pass "the silent uninstall keeps the player's store (%APPDATA%\\Coilrun) and leaves nothing else: no \
file, folder, shortcut or uninstall entry"
else
    fail "left behind after the uninstall, besides the store (< before the install, > after the uninstall)" \
        "$left"
fi

summary
