#!/bin/bash
# The Windows downloads as a Windows player meets them, under Wine on a
# private Xvfb, with a throwaway Wine prefix in the build folder. The tests
# that play the Linux game play the Windows one here (the whole game, a fake
# game pad, the bad-data rows a Windows player can cause, the start-up
# faults), plus what
# only Windows has: the exe's imports, subsystem and resources, the zip
# unpacked in a folder whose name has a space and a non-ASCII letter, the
# message box of a start from Explorer and its text, and the installer: what
# its pages show (licence, pictures, the line at their foot), its silent
# install with the desktop shortcut, both shortcuts, the installed game and
# the uninstall.
#
# Every Wine call has a time limit, so a hang (a dialog nobody answers) fails
# with what it printed; each gtest run passes only when it ran exactly the
# tests it names.
# usage: windows-test.sh <source folder> <Windows build> <zip> <setup.exe> <Linux build>
set -u
root=$1
build=$2
zip=$3
setup=$4
linux=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"

if [ -z "${COILRUN_WINDOWS_TEST_DISPLAY:-}" ]; then
    # A run that stopped half-way may have left the game installed; the
    # installer's test starts from a prefix without it.
    [ ! -e "$build/wineprefix/drive_c/Program Files/Coilrun" ] || rm -rf "$build/wineprefix"
    wine_env "$build"
    # Room for the window at a scale of 2 (1600 x 1200) below Wine's title bar.
    COILRUN_WINDOWS_TEST_DISPLAY=1 COILRUN_SCREEN=1920x1280x24 exec "$here/with-display.sh" "$0" "$@"
fi
# From here on, under the private display. Wine keeps one server a prefix, tied
# to the display it started on: end it with the display.
wine_env "$build"
wineserver -k 2>/dev/null
trap 'wineserver -k 2>/dev/null' EXIT
# With no window manager the keyboard goes to the window under the pointer:
# put it where Wine puts the game's window, whatever its size.
xdotool mousemove 400 300
# The player's store, %APPDATA%\Coilrun, as the known-folder call finds it in
# this prefix: each run starts with none, and saves nothing outside the prefix.
roaming=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Roaming' ! -path '*/Public/*' | head -n1)
rm -rf "$roaming/Coilrun"

source "$here/checks.sh"
# A whole gtest program, or a game played to its end; generous for a loaded
# machine, and still an end.
kRunLimit=900 # seconds
# One Windows program's start, run and exit.
kProgramLimit=120 # seconds

# play NAME "TEST..." COMMAND...: runs a Linux gtest program that plays the
# Windows game, asking for exactly the named tests (Suite.Name, as
# --gtest_list_tests gives them); passes when each of them ran and passed and
# no other test ran: a renamed test is a failure, not an empty run.
play() {
    local name=$1 tests=$2 out status ran passed want
    shift 2
    want=$(tr ' ' '\n' <<<"$tests" | sed '/^$/d' | sort)
    out=$(wine_run "$kRunLimit" "$@" --gtest_filter="$(paste -sd: <<<"$want")" 2>&1)
    status=$?
    ran=$(sed -n 's/^\[ RUN      \] //p' <<<"$out" | sort)
    passed=$(sed -n 's/^\[       OK \] \([^ ]*\).*/\1/p' <<<"$out" | sort)
    if [ "$status" -eq 0 ] && [ "$ran" = "$want" ] && [ "$passed" = "$want" ]; then
        pass "$name"
    else
        fail "$name: status $status; ran $(paste -sd' ' <<<"$ran"), of $(paste -sd' ' <<<"$want")" \
            "$(grep -v '^\[ *\(OK\|RUN\) ' <<<"$out")"
    fi
}
shots="$build/screenshots"
mkdir -p "$shots"

# ---- The exe ----
exe="$build/coilrun.exe"
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -f | tr '\n' ' ')
if [ "$imports" = "ADVAPI32.dll GDI32.dll IMM32.dll KERNEL32.dll msvcrt.dll ole32.dll OLEAUT32.dll OPENGL32.dll SHELL32.dll USER32.dll VERSION.dll WINMM.dll " ]; then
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
# Explorer shows, and the manifest that makes it per-monitor DPI aware.
resources=$(wrestool -l "$exe")
manifest=$(wrestool -x --raw -t 24 -n 1 "$exe")
productVersion=$(wrestool -x --raw -t 16 "$exe" | tr -d '\0' | grep -ao 'ProductVersion[0-9.]*' | head -n1)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if grep -q "name='GLFW_ICON'.*type=group_icon" <<<"$resources" && [ "$productVersion" = "ProductVersion$version" ] &&
    grep -q '<dpiAwareness[^>]*>PerMonitorV2, PerMonitor</dpiAwareness>' <<<"$manifest"; then
    pass "coilrun.exe has its icon, version $version and a manifest (per-monitor DPI aware)"
else
    fail "coilrun.exe's resources: icon, version ($productVersion) or manifest missing" "$resources"
fi

# Where the first food lands under the Windows C runtime, as the game's own
# rules built for Windows place it.
probe=$(wine_run "$kProgramLimit" wine "$build/windows_probe_points.exe" 2>&1)
status=$?
food=$(tr -d '\r' <<<"$probe" | sed -n 's/^{"food": \[\([0-9]*\), \([0-9]*\)\],$/\1 \2/p')
if [ "$status" -eq 0 ] && [ -n "$food" ]; then
    pass "the Windows C runtime puts the first food at column ${food% *}, row ${food#* }"
else
    fail "windows_probe_points.exe: status $status, no food" "$probe"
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
play "the unzipped game in \"$unpacked\": start screen, Left to a blurred Game Over, Space, Escape, a tap shorter than a frame" \
    "EndToEndTest.AWholeGameAsAPlayerSeesIt EndToEndTest.PrintsItsFrameRateAndClosesOnEscape
     EndToEndTest.ATapShorterThanAFrameStillStartsTheGame" \
    env COILRUN_GAME="$game" COILRUN_GAME_FOLDER="$folder" COILRUN_SCREENSHOTS="$shots" \
    "$linux/tests/end_to_end_tests"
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

# ---- The player's store: %APPDATA%\Coilrun\store.txt ----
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
play "the unzipped game, a second run: its Game Over shows the best the first one saved" \
    "EndToEndBest.GameOverShowsTheStoredBest" \
    env COILRUN_GAME="$game" COILRUN_GAME_FOLDER="$folder" COILRUN_SCREENSHOTS="$shots" \
    COILRUN_STORE_FILE="$roaming/Coilrun/store.txt" "$linux/tests/end_to_end_tests"
# A profile whose folder has a letter beyond ASCII in its name: the store's
# path is wide all the way.
mkdir -p "$WINEPREFIX/drive_c/users/Jürgen/AppData/Roaming"
folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
wine_run "$kProgramLimit" wine reg add "$folders" /v AppData /t REG_EXPAND_SZ /d 'C:\users\Jürgen\AppData\Roaming' /f \
    >/dev/null 2>&1
out=$(wine_run "$kProgramLimit" wine "$build/windows_store_tool.exe" 900 2>&1 | tr -d '\r')
stored=$(cat "$WINEPREFIX/drive_c/users/Jürgen/AppData/Roaming/Coilrun/store.txt" 2>/dev/null)
wine_run "$kProgramLimit" wine reg add "$folders" /v AppData /t REG_EXPAND_SZ /d '%USERPROFILE%\AppData\Roaming' /f \
    >/dev/null 2>&1
rm -rf "$WINEPREFIX/drive_c/users/Jürgen"
if [ "$stored" = $'coilrun-store 1\nbest 900' ] && grep -q 'Jürgen' <<<"$out"; then
    pass "with the profile in C:\\users\\Jürgen, the store is saved there: $(head -n1 <<<"$out")"
else
    fail "with the profile in C:\\users\\Jürgen, no store there" "$out"
fi

# ---- The game heard ----
# SDL's disk driver records what the Windows game plays, as the Linux game's
# test hears it; with Wine's own driver and no device behind it, the game
# plays on silently and says so once.
play "the Windows game heard through SDL's disk driver: the first move, the crash on the left, a new game; muted, silence" \
    "HeardGame.FirstMoveThenTheCrashAtTheLeftThenANewGame HeardGame.MutedRecordsSilence" \
    env COILRUN_GAME="$game" COILRUN_GAME_FOLDER="$folder" COILRUN_SCREENSHOTS="$shots" \
    COILRUN_STORE_FILE="$roaming/Coilrun/store.txt" "$linux/tests/sound_play_tests"
rm -rf "$roaming/Coilrun"
play "no sound device (Wine's own driver): the game plays a whole game, exits 0, says so once" \
    "NoSound.TheGamePlaysOnAndSaysSoOnce" \
    env COILRUN_GAME="$game" COILRUN_GAME_FOLDER="$folder" COILRUN_SCREENSHOTS="$shots" "$linux/tests/sound_play_tests"

# ---- A game pad, as the Linux game's test plays one ----
# Wine's own pad driver (winebus) reads the fake Xbox 360 pad the Linux test
# plugs in (tests/with-fake-pad.sh, umockdev) through udev, there being no SDL
# here to read it with, and gives it to the game as an XInput pad, as Windows
# gives an Xbox pad. Its wineserver must start inside the fake, and the later
# checks' outside it.
wine reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v 'Enable SDL' /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -k 2>/dev/null
wineserver -w
play "a game pad through Wine's XInput: the d-pad left to a blurred Game Over, A to a new game" \
    "FakePad.DpadLeftEndsTheGameAndAStartsANewOne" \
    env COILRUN_GAME="$game" COILRUN_GAME_FOLDER="$folder" COILRUN_SCREENSHOTS="$shots" "$linux/tests/pad_tests"
wineserver -k 2>/dev/null
wineserver -w

# ---- Bad data and start-up faults, as the Linux game's tests play them ----
play "bad data: no data\\ folder (said once on standard error), no font.png, a shader that does not compile" \
    "Cases/BadDataTest.IsReportedAndTheGameRunsOn/data_folder_missing
     Cases/BadDataTest.IsReportedAndTheGameRunsOn/font_png_missing
     Cases/BadDataTest.IsReportedAndTheGameRunsOn/shader_syntax_error" \
    env COILRUN_GAME="$exe" COILRUN_DATA_DIRECTORY='data\' "$linux/tests/bad_data_tests"
# Started with its output redirected, a game that cannot start says why on
# standard error and ends with status 1, with no message box: a box would
# wait for a click, which the script's time limit turns into a failure.
if out=$(COILRUN_GAME="$game" wine_run "$kRunLimit" "$here/startup-faults.sh" "$game" "$folder" 2>&1); then
    pass "start-up faults, redirected: one line on standard error, status 1, no message box" 
    grep '^ok ' <<<"$out" | sed 's/^/    /'
else
    fail "start-up faults, redirected" "$out"
fi

# showBox NAME PROGRAM [ARG]: starts PROGRAM (a Linux path) as Explorer starts
# it, with no standard handles (start /unix), so that a start-up failure shows
# its line in a message box, which Return closes. Sets box (the box's window,
# if one came up), boxText (what the box said, as Wine's msgbox trace prints
# it: a letter beyond ASCII as a backslash and its UTF-16 code in four hex
# digits; "..." at the end if Wine cut it short) and status (the program's).
# The screen is $shots/NAME.png.
showBox() {
    local name=$1 trace="$build/test/$1.trace" starter
    shift
    (cd "$folder" && WINEDEBUG=-all,+msgbox wine_run "$kProgramLimit" wine start /wait /unix "$@" \
        >/dev/null 2>"$trace") &
    starter=$!
    box=""
    for _ in $(seq 600); do
        box=$(xdotool search --name '^Coilrun cannot start$' 2>/dev/null | head -n1)
        [ -z "$box" ] && kill -0 "$starter" 2>/dev/null || break
        sleep 0.1
    done
    if [ -n "$box" ]; then
        import -window root -depth 8 "$shots/$name.png"
        xdotool windowfocus --sync "$box" key Return
    fi
    wait "$starter"
    status=$?
    # Wine cuts a long text short, and says so with "..." after the quote.
    boxText=$(tr -d '\r' <"$trace" | sed -n 's/^.*:trace:msgbox:MSGBOX_OnInit L"\(.*\)"\(\.\.\.\)\?$/\1\2/p' | head -n1)
}

# A game that cannot start says so in the box, and GLFW's reason after it.
MESA_GL_VERSION_OVERRIDE=3.1 showBox startup-failure "$folder/coilrun.exe"
if [ -n "$box" ] && [ "$status" -eq 1 ] && grep -q \
    '^Coilrun: cannot open an 800 by 600 window with an OpenGL 3.2 core context (WGL: .\+)$' <<<"$boxText"; then
    pass "without OpenGL 3.2, started as from Explorer: a message box says why, with GLFW's reason, status 1: $boxText"
else
    fail "without OpenGL 3.2, started as from Explorer: message box ${box:-none}, status $status, text: ${boxText:-none}" \
        "$(cat "$build/test/startup-failure.trace")"
fi

# GLFW's reasons carry Windows' own messages, in its language: the box shows
# letters beyond ASCII as they are written, here German and Japanese ones.
line='Coilrun: cannot open an 800 by 600 window with an OpenGL 3.2 core context (WGL: Failed to make context current: Das Handle ist ungültig. ハンドルが無効です。)'
printf '%s\n' "$line" >"$build/test/startup-failure-line.txt"
# The line as Wine's trace prints it, from its UTF-16 code units.
want=$(printf '%s' "$line" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tu2 | tr -s ' ' '\n' | sed '/^$/d' |
    while read -r unit; do
        if [ "$unit" -ge 32 ] && [ "$unit" -le 126 ]; then printf "\\$(printf %03o "$unit")"; else printf '\\%04x' "$unit"; fi
    done)
showBox startup-failure-line "$build/windows_startup_failure_line.exe" \
    "$(winepath -w "$build/test/startup-failure-line.txt" 2>/dev/null)"
if [ -n "$box" ] && [ "$status" -eq 1 ] && [ "$boxText" = "$want" ]; then
    pass "a start-up failure's line in German and Japanese shows in the message box as written"
else
    fail "a start-up failure's line beyond ASCII: message box ${box:-none}, status $status" \
        "$(printf 'want: %s\nbox:  %s\n' "$want" "${boxText:-none}")"
fi

# ---- Watching the game's window ----
gameWindow() { xdotool search --onlyvisible --name '^Coilrun$' 2>/dev/null | head -n1; }
# until SECONDS COMMAND...: polls COMMAND until it succeeds; false after SECONDS.
until_() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}
# Shown and given the keyboard (no window manager does that here).
windowShown() { [ -n "$(gameWindow)" ] && xdotool windowfocus --sync "$(gameWindow)" 2>/dev/null; }
windowGone() { [ -z "$(gameWindow)" ]; }

# ---- A high-DPI display ----
# Windows at 200%: Wine's LogPixels 192. Per-monitor aware, the game opens its
# window at 1600 x 1200 and draws the frame at those pixels: averaged down to
# 800 x 600, it is the start screen the unzipped game showed at 100%. (Wine
# has one DPI for all its monitors: a move to a monitor of another scale
# cannot be tried here.)
desktopKey='HKCU\Control Panel\Desktop'
wine_run "$kProgramLimit" wine reg add "$desktopKey" /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
wineserver -k 2>/dev/null # the DPI is read as Wine starts
(cd "$folder" && wine_run "$kProgramLimit" wine coilrun.exe >"$build/test/dpi.out" 2>&1) &
scaled=$!
atScale2() {
    local g
    g=$(xdotool getwindowgeometry --shell "$(gameWindow)" 2>/dev/null) || return 1
    eval "$g"
    [ "$WIDTH" = 1600 ] && [ "$HEIGHT" = 1200 ] || return 1
    import -window root -depth 8 -crop "1600x1200+$X+$Y" +repage "$shots/scale-2.png" 2>/dev/null &&
        convert "$shots/scale-2.png" -filter box -resize 50% "$build/test/scale-2-halved.png" || return 1
    # Edges are drawn anew at each size: the same frame within a root mean
    # square difference of 4% (a frame laid out otherwise differs by far more).
    local rmse
    rmse=$(compare -metric RMSE "$build/test/scale-2-halved.png" "$shots/waiting.png" null: 2>&1 |
        sed -n 's/.*(\(.*\))$/\1/p')
    awk -v d="$rmse" 'BEGIN { exit !(d != "" && d < 0.04) }'
}
if until_ "$kProgramLimit" windowShown && until_ "$kProgramLimit" atScale2; then
    pass "at 200% (LogPixels 192) the window is 1600 x 1200 and shows the start screen drawn at its pixels"
else
    fail "at 200% (LogPixels 192): window $(xdotool getwindowgeometry "$(gameWindow)" 2>&1 | tail -n1 | tr -s ' '), see $shots/scale-2.png" \
        "$(cat "$build/test/dpi.out")"
fi
xdotool keydown Escape
until_ "$kProgramLimit" windowGone
xdotool keyup Escape
wait "$scaled"
wine_run "$kProgramLimit" wine reg delete "$desktopKey" /v LogPixels /f >/dev/null 2>&1
wineserver -k 2>/dev/null

# ---- What the installer's pages show ----
# From what it carries: makensis packs the pages' strings (UTF-16) and every
# file, the licence page's too, into one LZMA stream (NSIS's lc=3, lp=0, pb=2)
# after its first header, 28 bytes from 4 before its signature; the stream
# opens with 5 bytes of properties. xz stops with an error at what follows it.
carried="$build/test/setup-data"
signature=$(LC_ALL=C grep -obUaP '\xef\xbe\xad\xdeNullsoftInst' "$setup" | head -n1 | cut -d: -f1)
tail -c +$((${signature:-0} - 4 + 28 + 5 + 1)) "$setup" |
    xz -dc --format=raw --lzma1=lc=3,lp=0,pb=2,dict=64MiB >"$carried" 2>/dev/null
# carries FILE: the installer holds FILE's bytes.
carries() {
    perl -0777 -e 'open(my $h, "<:raw", $ARGV[0]) && open(my $n, "<:raw", $ARGV[1]) or exit 2;
        my ($haystack, $needle) = (scalar <$h>, scalar <$n>); exit(index($haystack, $needle) < 0)' "$carried" "$1"
}
# carriesText TEXT: the installer holds TEXT as a string of its pages.
carriesText() { printf '%s' "$1" | iconv -t UTF-16LE >"$build/test/string" && carries "$build/test/string"; }

# The licence page: Coilrun's licence as a player reads it, the one the zip
# holds, not packaging/copyright in Debian's machine-readable format.
licence="$folder/licenses/coilrun.txt"
holder=$(sed -n '/^Files: \*$/,/^$/s/^Copyright: //p' "$root/packaging/copyright")
if [ ! -s "$carried" ]; then
    fail "the installer's data could not be unpacked (signature at ${signature:-none})"
elif grep -q '^\(Format\|Upstream-Name\|Files\|Copyright\|License\|Comment\): \|^ ' "$licence" ||
    ! grep -q "^Copyright $holder"$'\r$' "$licence"; then
    fail "licenses\\coilrun.txt is not the plain licence with the copyright \"$holder\"" "$(head -n 12 "$licence")"
elif ! carries "$licence" || LC_ALL=C grep -qa '^Upstream-Name: Coilrun$' "$carried"; then
    fail "the installer's licence page is not licenses\\coilrun.txt, or it carries packaging/copyright"
else
    pass "the licence page and licenses\\coilrun.txt: Coilrun's licence in plain words (Copyright $holder)"
fi

# The foot of every page names the game and its version, not NSIS.
if carriesText "Coilrun $version" && ! carriesText "Nullsoft Install System"; then
    pass "the installer's pages say \"Coilrun $version\" at their foot, not \"Nullsoft Install System\""
else
    fail "the installer's branding line is not \"Coilrun $version\", or NSIS's is still there"
fi

# The welcome and finish pages' picture and the header's: drawn from the icon
# at the sizes the pages show, and the ones the installer carries (NSIS's
# stock pictures otherwise).
pictures=""
for picture in "installer-welcome.bmp 164x314" "installer-header.bmp 150x57"; do
    file="$build/${picture% *}"
    size=$(identify -format '%wx%h' "$file" 2>/dev/null)
    [ "$size" = "${picture#* }" ] && carries "$file" || pictures+=" ${picture% *} (${size:-missing})"
done
if [ -z "$pictures" ]; then
    pass "the installer's welcome, finish and header pictures are the game's, 164 x 314 and 150 x 57"
else
    fail "the installer's pictures: not carried, or not at the pages' sizes:$pictures"
fi

# ---- The installer ----
# Silent, with the desktop shortcut that the last page offers (/S skips the
# pages; /DESKTOPSHORTCUT asks for it, as the ticked box does).
installed="$WINEPREFIX/drive_c/Program Files/Coilrun"
inventory() {
    (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort)
    # Nothing outside the prefix: Wine's menu entries for the shortcuts would
    # land in the home folder.
    find "$HOME/.local/share/applications" "$HOME/Desktop" -maxdepth 3 -iname '*coilrun*' 2>/dev/null | sort
}
rm -rf "$roaming/Coilrun"
before=$(inventory)
out=$(wine_run "$kProgramLimit" wine "$setup" /S /DESKTOPSHORTCUT 2>&1 && wine_run "$kProgramLimit" wineserver -w)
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

# shortcut NAME LNK: the shortcut starts the game in the install folder, where
# it finds data\. Prints the folder as a Linux path.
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
    fail "the Start-menu shortcut's working folder is not the install folder" "$("$linux/tests/shortcut_folder" "$startMenu" 2>&1)"
else
    pass "the Start-menu shortcut starts the game in the install folder"
    play "the installed game, started in its shortcut's folder: start screen, frame rates, Escape" \
        "InstalledGame.ShowsTheStartScreenPrintsFrameRatesAndQuitsOnEscape" \
        env COILRUN_GAME="$installed/coilrun.exe" COILRUN_GAME_FOLDER="$workdir" \
        COILRUN_SCREENSHOTS="$shots" "$linux/tests/installed_game_tests"
fi

# The game's window shows what the installed game showed when the installed
# game's test started it in the install folder: the start screen, drawn with
# its data (a game started elsewhere draws nothing). At most 1% of its pixels
# off by more than a little.
showsStartScreen() {
    local area
    area=$(eval "$(xdotool getwindowgeometry --shell "$(gameWindow)")" && echo "${WIDTH}x$HEIGHT+$X+$Y") || return 1
    import -window root -depth 8 -crop "$area" +repage "$shots/desktop-shortcut.png" 2>/dev/null || return 1
    [ "$(compare -metric AE -fuzz 3% "$shots/desktop-shortcut.png" "$shots/installed.png" null: 2>&1)" -lt 4800 ] \
        2>/dev/null
}
# The desktop shortcut, opened as a double-click opens it: the game's window
# comes up, and Escape closes it. (start returns once the shortcut is opened,
# /wait or not: the window says the game is running.)
desktop=$(find "$WINEPREFIX/drive_c/users" -path '*/Desktop/Coilrun.lnk' | head -n1)
if [ -z "$desktop" ]; then
    fail "no desktop shortcut Coilrun.lnk after /DESKTOPSHORTCUT" "$(find "$WINEPREFIX/drive_c/users" -name '*.lnk')"
elif ! shortcutFolder "$desktop" >/dev/null; then
    fail "the desktop shortcut's working folder is not the install folder" "$("$linux/tests/shortcut_folder" "$desktop" 2>&1)"
# (Into a file: the game inherits start's output, and would keep a pipe open
# until it ends.)
elif ! wine_run "$kProgramLimit" wine start /unix "$desktop" >"$build/test/start.log" 2>&1; then
    fail "the desktop shortcut: start could not open it" "$(cat "$build/test/start.log")"
elif ! until_ "$kProgramLimit" windowShown; then
    fail "the desktop shortcut: no game window after $kProgramLimit s"
elif ! until_ "$kProgramLimit" showsStartScreen; then
    fail "the desktop shortcut's game never showed the installed game's start screen: see $shots/desktop-shortcut.png"
else
    xdotool keydown Escape
    until_ "$kProgramLimit" windowGone
    closed=$?
    xdotool keyup Escape
    if [ "$closed" -eq 0 ]; then
        pass "the desktop shortcut starts the game in the install folder, at its start screen; Escape closes it"
    else
        fail "the desktop shortcut's game is still open after $kProgramLimit s of Escape"
    fi
fi

entry=$(wine_run "$kProgramLimit" wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Coilrun' 2>/dev/null | tr -d '\r')
if grep -q "DisplayVersion.*REG_SZ.*$version\$" <<<"$entry" && grep -q 'DisplayIcon.*coilrun\.exe$' <<<"$entry" &&
    grep -q 'UninstallString.*Uninstall\.exe' <<<"$entry"; then
    pass "Apps & features lists Coilrun $version with its icon and uninstaller"
else
    fail "the uninstall entry in the registry lacks the version, icon or uninstaller" "$entry"
fi

# A game played with the installed game keeps its best, as any game's would.
wine_run "$kProgramLimit" wine "$build/windows_store_tool.exe" 400 >/dev/null 2>&1
out=$(wine_run "$kProgramLimit" wine "$installed/Uninstall.exe" /S 2>&1 && wine_run "$kProgramLimit" wineserver -w)
status=$?
after=$(inventory)
# What the uninstall leaves is the player's store, its folder and nothing else.
store=$(cd "$WINEPREFIX/drive_c" && realpath --relative-to=. "$roaming/Coilrun")
left=$(diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") | grep '^[<>]')
if [ "$status" -ne 0 ]; then
    fail "the silent uninstall: status $status" "$out"
elif grep -qx "> ./$store/store.txt" <<<"$left" && ! grep -v "^> ./$store\(/\|$\)" <<<"$left" >/dev/null &&
    ! wine_run "$kProgramLimit" wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Coilrun' \
    >/dev/null 2>&1; then
    pass "the silent uninstall keeps the player's store (%APPDATA%\\Coilrun) and leaves nothing else: no file, folder, shortcut or uninstall entry"
else
    fail "left behind after the uninstall, besides the store (< before the install, > after the uninstall)" "$left"
fi

summary
