# Sourced by each subject of the Windows test (the other files of this
# folder), which CTest runs in the Windows build's tree (cmake/Windows.cmake):
#   SUBJECT.sh <source folder> <Windows build> <zip> <setup.exe> <Linux build>
# The Windows downloads as a Windows player meets them, under Wine on a private
# Xvfb, with the Windows build's throwaway Wine prefix (tests/wine-env.sh);
# the Linux build's own test programs play the Windows game. A subject whose
# pieces are missing (the cross build, Wine, a Linux test program) exits 77,
# which CTest reports as skipped, after one line naming what is missing.
#
# Every Wine call has a time limit, so a hang (a dialog nobody answers) fails
# with what it printed; each gtest run passes only when it ran exactly the
# tests it names. The subjects share the prefix: one runs at a time.
set -u
if [ $# -ne 5 ]; then
    echo "usage: $0 <source folder> <Windows build> <zip> <setup.exe> <Linux build>" >&2
    exit 2
fi
root=$1
build=$2
zip=$3
setup=$4
linux=$5
harness_args=("$@")
subject=$(basename "$0" .sh)
source "$(dirname "${BASH_SOURCE[0]}")/../wine-env.sh"
source "$wine_tests/checks.sh"

exe="$build/coilrun.exe"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" 2>/dev/null)
# This subject's own files and screenshots.
work="$build/test/$subject"
shots="$build/screenshots/$subject"
# A whole gtest program, or a game played to its end; generous for a loaded
# machine, and still an end.
kRunLimit=900 # seconds
# One Windows program's start, run and exit.
kProgramLimit=120 # seconds

# ---- What a subject needs ----
skip() {
    echo "skipped: $1"
    exit 77
}
# needs_build FILE...: the cross build's products.
needs_build() {
    local file
    for file in "$@"; do
        [ -e "$file" ] || skip "no $file: the Windows build is missing (tools/windows.sh makes it)"
    done
}
# needs_tools COMMAND...
needs_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "no $tool on the PATH (tools/windows.sh test installs it)"
    done
}
# needs_linux PROGRAM...: the Linux build's test programs, by their paths in
# it.
needs_linux() {
    local program
    for program in "$@"; do
        [ -x "$linux/$program" ] ||
            skip "no $linux/$program: the Linux build's test programs are missing (tools/setup.sh test)"
    done
}

# begin: the subject's files and screenshots made anew, once nothing it needs
# is missing (a skipped run leaves the last run's).
begin() {
    rm -rf "$work" "$shots"
    mkdir -p "$work" "$shots"
}

# ---- Wine on a private display ----
# wine_session: begin, and the rest of the subject on a private display, with
# no player's store in the prefix. The screen has room for the window at a scale
# of 2 (1600 x 1200) below Wine's title bar. on_exit COMMAND: COMMAND when the
# subject ends, before Wine does (the last registered first).
wine_session() {
    needs_tools wine wineserver wineboot Xvfb xdotool
    wine_env "$build"
    wine_display 1920x1280x24 "${harness_args[@]}"
    begin
    trap 'eval "$harness_on_exit"; wine_end' EXIT
    # The player's store, %APPDATA%\Coilrun, as the known-folder call finds it
    # in this prefix: each subject starts with none, and saves nothing outside
    # the prefix.
    roaming=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Roaming' \
        ! -path '*/Public/*' | head -n1)
    rm -rf "$roaming/Coilrun"
}
harness_on_exit=""
on_exit() { harness_on_exit="$1; $harness_on_exit"; }

# ---- The game ----
# unzip_game: the zip unpacked where a player might, in a folder whose name
# has a space and a letter beyond ASCII; sets game and folder, the game the
# Linux tests play (COILRUN_GAME, COILRUN_GAME_FOLDER).
unzip_game() {
    local unpacked="$work/Spiele für Coilrun"
    mkdir -p "$unpacked"
    unzip -q "$zip" -d "$unpacked" || { fail "unzip $zip"; summary; exit 1; }
    game=$(find "$unpacked" -name coilrun.exe)
    folder=$(dirname "$game")
    export COILRUN_GAME="$game" COILRUN_GAME_FOLDER="$folder"
}
export COILRUN_GAME_RUNNER=wine COILRUN_SCREENSHOTS="$shots"

# probe_first_food: where the first food lands under the Windows C runtime, as
# the game's own rules built for Windows place it (windows_probe_points.exe):
# sets food ("column row", or nothing), probe (what it printed) and status.
probe_first_food() {
    probe=$(wine_run "$kProgramLimit" wine "$build/windows_probe_points.exe" 2>&1)
    status=$?
    food=$(tr -d '\r' <<<"$probe" | sed -n 's/^[{ ]*"food": \[\([0-9]*\), \([0-9]*\)\],$/\1 \2/p')
    if [ "$status" -eq 0 ] && [ -n "$food" ]; then
        printf '%s\n' "$food" >"$build/test/first-food"
    fi
}
# use_first_food: the tests that look for the first food look where the
# probe put it (COILRUN_FIRST_FOOD), kept from its last run while the probe is
# no newer, so that not every subject starts Wine for it. Without it the
# subject ends here, failed.
use_first_food() {
    local kept="$build/test/first-food"
    if [ -s "$kept" ] && [ "$kept" -nt "$build/windows_probe_points.exe" ]; then
        food=$(cat "$kept")
    else
        probe_first_food
    fi
    if [ -z "$food" ]; then
        fail "windows_probe_points.exe: status $status, no first food" "$probe"
        summary
        exit 1
    fi
    export COILRUN_FIRST_FOOD="$food"
}

# play WHAT PROGRAM "TEST..." [VAR=VALUE...]: runs the Linux build's gtest
# PROGRAM (in its tests/ folder), which plays the Windows game, asking for
# exactly the named tests (Suite.Name, as --gtest_list_tests gives them), with
# VAR=VALUE added to its environment; passes when each of them ran and passed
# and no other test ran: a renamed test is a failure, not an empty run.
play() {
    local name=$1 program=$2 want out status ran passed
    want=$(tr -s ' \n' '\n\n' <<<"$3" | sed '/^$/d' | sort)
    shift 3
    out=$(wine_run "$kRunLimit" env "$@" "$linux/tests/$program" --gtest_filter="$(paste -sd: <<<"$want")" \
        2>&1)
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

# ---- The game's window, watched from outside ----
game_window() { xdotool search --onlyvisible --name '^Coilrun$' 2>/dev/null | head -n1; }
# within SECONDS COMMAND...: polls COMMAND until it succeeds; false after SECONDS.
within() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}
# Shown and given the keyboard (no window manager does that here).
window_shown() { [ -n "$(game_window)" ] && xdotool windowfocus --sync "$(game_window)" 2>/dev/null; }
window_gone() { [ -z "$(game_window)" ]; }
# window_area: the game window's client area, as import's -crop takes it.
window_area() {
    local geometry WINDOW SCREEN WIDTH HEIGHT X Y
    geometry=$(xdotool getwindowgeometry --shell "$(game_window)" 2>/dev/null) || return 1
    eval "$geometry"
    echo "${WIDTH}x$HEIGHT+$X+$Y"
}
# close_game: Escape held until the game's window is gone; false when it is
# still there after the time limit.
close_game() {
    local closed
    xdotool keydown Escape
    within "$kProgramLimit" window_gone
    closed=$?
    xdotool keyup Escape
    return $closed
}
