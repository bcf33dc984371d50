#!/bin/bash
# The Windows downloads as a Windows player meets them, under Wine on a
# private Xvfb, with a throwaway Wine prefix in the build folder. The tests
# that play the Linux game play the Windows one here (the whole game, and the
# bad-data rows a Windows player can cause: no data\ folder, no font.png, a
# shader that does not compile), plus what only Windows has: the exe's imports
# and subsystem, the zip unpacked in a folder whose name has a space and a
# non-ASCII letter, and the installer's silent install, its Start-menu
# shortcut, the installed game and the uninstall.
# usage: windows-test.sh <source folder> <Windows build> <zip> <setup.exe> <Linux build>
set -u
root=$1
build=$2
zip=$3
setup=$4
linux=$5
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
# No dialogs offering to install Wine's Mono and Gecko: the game needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [ -z "${COILRUN_WINDOWS_TEST_DISPLAY:-}" ]; then
    # A run that stopped half-way may have left the game installed; the
    # installer's test starts from a prefix without it.
    [ ! -e "$WINEPREFIX/drive_c/Program Files/Coilrun" ] || rm -rf "$WINEPREFIX"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "== A Wine prefix in $WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        wineserver -w
    fi
    COILRUN_WINDOWS_TEST_DISPLAY=1 COILRUN_SCREEN=1024x768x24 exec "$root/tests/with-display.sh" "$0" "$@"
fi
# From here on, under the private display. Wine keeps one server a prefix, tied
# to the display it started on: end it with the display.
wineserver -k 2>/dev/null
trap 'wineserver -k 2>/dev/null' EXIT

source "$(dirname "$0")/checks.sh"
# run NAME command...: a gtest program; passes when it does.
run() {
    local name=$1 out
    shift
    if out=$("$@" 2>&1); then
        pass "$name"
    else
        fail "$name" "$(printf '%s\n' "$out" | grep -v '^\[ *\(OK\|RUN\) ')"
    fi
}
shots="$build/screenshots"
mkdir -p "$shots"

# ---- The exe ----
exe="$build/coilrun.exe"
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -f | tr '\n' ' ')
if [ "$imports" = "GDI32.dll KERNEL32.dll msvcrt.dll OPENGL32.dll SHELL32.dll USER32.dll " ]; then
    pass "coilrun.exe imports only Windows system DLLs: $imports"
else
    fail "coilrun.exe imports $imports"
fi
if x86_64-w64-mingw32-objdump -p "$exe" | grep -q '^Subsystem[[:space:]].*(Windows GUI)'; then
    pass "coilrun.exe is a GUI program: no console window from Explorer"
else
    fail "coilrun.exe is not a GUI-subsystem program"
fi

# Its resources: the icon GLFW gives the window (GLFW_ICON), the version
# Explorer shows, and the manifest that keeps it out of DPI awareness.
resources=$(wrestool -l "$exe")
manifest=$(wrestool -x --raw -t 24 -n 1 "$exe")
productVersion=$(wrestool -x --raw -t 16 "$exe" | tr -d '\0' | grep -ao 'ProductVersion[0-9.]*' | head -n1)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if grep -q "name='GLFW_ICON'.*type=group_icon" <<<"$resources" && [ "$productVersion" = "ProductVersion$version" ] &&
    grep -q '<dpiAwareness[^>]*>unaware</dpiAwareness>' <<<"$manifest"; then
    pass "coilrun.exe has its icon, version $version and a manifest (DPI unaware)"
else
    fail "coilrun.exe's resources: icon, version ($productVersion) or manifest missing" "$resources"
fi

# Where the first food lands under the Windows C runtime, as the game's own
# rules built for Windows place it.
food=$(wine "$build/windows_probe_points.exe" | tr -d '\r' | sed -n 's/^{"food": \[\([0-9]*\), \([0-9]*\)\],$/\1 \2/p')
if [ -n "$food" ]; then
    pass "the Windows C runtime puts the first food at column ${food% *}, row ${food#* }"
else
    fail "windows_probe_points.exe printed no food"
fi
export COILRUN_FIRST_FOOD="$food" COILRUN_GAME_RUNNER=wine

# ---- The zip, unpacked where a player might ----
unpacked="$build/test/Spiele für Coilrun"
rm -rf "$build/test"
mkdir -p "$unpacked"
# Everything below plays the unzipped game or compares with it.
unzip -q "$zip" -d "$unpacked" || { fail "unzip $zip"; summary; exit 1; }
game=$(find "$unpacked" -name coilrun.exe)
folder=$(dirname "$game")
run "the unzipped game in \"$unpacked\": start screen, Left to a blurred Game Over, Space, Escape, a tap shorter than a frame" \
    env COILRUN_GAME="$game" COILRUN_GAME_FOLDER="$folder" COILRUN_SCREENSHOTS="$shots" \
    "$linux/tests/end_to_end_tests" --gtest_filter='*Whole*:*FrameRate*:*Tap*'
for f in README.txt licenses/glfw.txt licenses/glew.txt licenses/stb_image.txt licenses/font-dejavu.txt \
    licenses/mingw-w64-runtime.txt; do
    [ -s "$folder/$f" ] || fail "the zip has no $f"
done
if [ "$(head -c 200 "$folder/README.txt" | grep -c $'\r$')" -gt 0 ]; then
    pass "the zip's README.txt and licences are there, README.txt with CR LF ends"
else
    fail "the zip's README.txt has no CR LF ends"
fi

# ---- Bad data, the rows of the Linux game's table ----
run "bad data: no data\\ folder, no font.png, a shader that does not compile" \
    env COILRUN_GAME="$exe" COILRUN_DATA_DIRECTORY='data\' "$linux/tests/bad_data_tests" \
    --gtest_filter='*data_folder_missing*:*font_png_missing*:*shader_syntax_error*'

# ---- A machine without OpenGL 3.2 ----
# Mesa told to offer no more than OpenGL 3.1. Started with its output
# redirected, the game says why on standard error and ends with status 1;
# started as Explorer starts it, with no standard handles (start /unix), it
# also shows that line in a message box, which Return closes.
err=$(cd "$folder" && MESA_GL_VERSION_OVERRIDE=3.1 wine coilrun.exe 2>&1 >/dev/null)
status=$?
err=$(tr -d '\r' <<<"$err")
line="Coilrun: cannot open an 800 by 600 window with an OpenGL 3.2 core context"
if [ "$status" -eq 1 ] && grep -qx "$line" <<<"$err" && [ -z "$(xdotool search --name '^Coilrun cannot start$')" ]; then
    pass "without OpenGL 3.2, redirected: the reason on standard error, no message box"
else
    fail "without OpenGL 3.2, redirected: status $status, standard error:" "$err"
fi
(cd "$folder" && MESA_GL_VERSION_OVERRIDE=3.1 wine start /wait /unix "$folder/coilrun.exe" >/dev/null 2>&1) &
starter=$!
box=""
for _ in $(seq 600); do
    box=$(xdotool search --name '^Coilrun cannot start$' 2>/dev/null | head -n1)
    [ -z "$box" ] && kill -0 "$starter" 2>/dev/null || break
    sleep 0.1
done
if [ -n "$box" ]; then
    import -window root -depth 8 "$shots/startup-failure.png"
    xdotool windowfocus --sync "$box" key Return
fi
wait "$starter"
status=$?
if [ -n "$box" ] && [ "$status" -eq 1 ]; then
    pass "without OpenGL 3.2, started as from Explorer: a message box says why, status 1"
else
    fail "without OpenGL 3.2, started as from Explorer: message box ${box:-none}, status $status"
fi

# ---- The installer ----
installed="$WINEPREFIX/drive_c/Program Files/Coilrun"
before=$(cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort)
wine "$setup" /S
wineserver -w
if [ -f "$installed/coilrun.exe" ] && [ -f "$installed/Uninstall.exe" ]; then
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
shortcut=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Coilrun/Coilrun.lnk' | head -n1)
if [ -z "$shortcut" ]; then
    fail "no Start-menu shortcut Coilrun\\Coilrun.lnk"
else
    workdir=$("$linux/tests/shortcut_folder" "$shortcut" | tr -d '\r')
    workdirUnix=$(winepath -u "$workdir" 2>/dev/null)
    if [ -n "$workdirUnix" ] && [ "$(cd "$workdirUnix" && pwd -P)" = "$(cd "$installed" && pwd -P)" ]; then
        pass "the Start-menu shortcut starts the game in the install folder ($workdir)"
    else
        fail "the Start-menu shortcut's working folder is \"$workdir\", not the install folder"
    fi
    run "the installed game, started in its shortcut's folder: start screen, frame rates, Escape" \
        env COILRUN_GAME="$installed/coilrun.exe" COILRUN_GAME_FOLDER="${workdirUnix:-$installed}" \
        COILRUN_SCREENSHOTS="$shots" "$linux/tests/installed_game_tests"
fi
entry=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Coilrun' 2>/dev/null | tr -d '\r')
if grep -q "DisplayVersion.*REG_SZ.*$version\$" <<<"$entry" && grep -q 'DisplayIcon.*coilrun\.exe$' <<<"$entry" &&
    grep -q 'UninstallString.*Uninstall\.exe' <<<"$entry"; then
    pass "Apps & features lists Coilrun $version with its icon and uninstaller"
else
    fail "the uninstall entry in the registry lacks the version, icon or uninstaller" "$entry"
fi

wine "$installed/Uninstall.exe" /S
wineserver -w
after=$(cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort)
if [ "$before" = "$after" ] && ! wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Coilrun' \
    >/dev/null 2>&1; then
    pass "the silent uninstall leaves no file, folder, shortcut or uninstall entry behind"
else
    fail "left behind after the uninstall (< before the install, > after the uninstall)" \
        "$(diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") | grep '^[<>]')"
fi

summary
