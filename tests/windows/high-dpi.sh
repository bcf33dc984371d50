#!/bin/bash
# A high-DPI display: Windows at 200%, Wine's LogPixels 192. Per-monitor
# aware, the game opens its window at 1600 x 1200 and draws the frame at those
# pixels: averaged down to 800 x 600, it is the start screen the same game
# shows at 100%. (Wine has one DPI for all its monitors: a move to a monitor
# of another scale cannot be tried here.)
source "$(dirname "$0")/harness.sh"
source "$wine_tests/frame-rate-line.sh"
needs_build "$zip"
needs_tools unzip import
needs_linux same_frame
wine_session
unzip_game

desktopKey='HKCU\Control Panel\Desktop'
# dpi [VALUE]: Wine's LogPixels, or its default (96) without VALUE. Read as
# Wine starts: its server is ended after a change. The prefix is left at the
# default however the subject ends.
dpi() {
    if [ -n "${1:-}" ]; then
        wine_run "$kProgramLimit" wine reg add "$desktopKey" /v LogPixels /t REG_DWORD /d "$1" /f \
            >/dev/null 2>&1
    else
        wine_run "$kProgramLimit" wine reg delete "$desktopKey" /v LogPixels /f >/dev/null 2>&1
    fi
    changedDpi=${1:-}
    wine_end
}
changedDpi=""
on_exit '[ -z "$changedDpi" ] || dpi'

# showsStartScreen SIZE NAME: the unzipped game, started in its folder, opens a
# window of SIZE (WIDTHxHEIGHT) and prints a frame-rate line, a second of
# frames drawn; its window is then $shots/NAME.png. Sets area to the window's
# size and place last seen. The game is ended with Wine, which is quicker than
# its Escape, tried elsewhere.
showsStartScreen() {
    local size=$1 name=$2 game shown
    (cd "$folder" && wine_run "$kProgramLimit" wine coilrun.exe >"$work/$name.out" 2>&1) &
    game=$!
    area=""
    drawnAtSize() {
        area=$(window_area) && [ "${area%%+*}" = "$size" ] &&
            [ -n "$(frame_rate_lines <"$work/$name.out")" ] &&
            import -window root -depth 8 -crop "$area" +repage "$shots/$name.png" 2>/dev/null
    }
    within "$kProgramLimit" window_shown && within "$kProgramLimit" drawnAtSize
    shown=$?
    wine_end
    wait "$game"
    return $shown
}

# The frame at 200%, then the one to compare it with: the same game at 100%.
dpi 192
if ! showsStartScreen 1600x1200 scale-2; then
    fail "at 200% (LogPixels 192): no 1600 x 1200 window that draws frames, window ${area:-none}, \
see $shots/scale-2.png" "$(cat "$work/scale-2.out")"
else
    dpi
    if ! showsStartScreen 800x600 scale-1; then
        fail "at 100%: no 800 x 600 window that draws frames, window ${area:-none}, see $shots/scale-1.png" \
            "$(cat "$work/scale-1.out")"
    else
        # Averaged down, the same frame by the rule the desktop's and the
        # page's high-DPI tests judge by (tests/SameFrame.h): its figures and
        # limits on one line.
        same=$("$linux/same_frame" "$shots/scale-2.png" "$shots/scale-1.png" 2>&1)
        case $? in
        0)
            pass "at 200% (LogPixels 192) the window is 1600 x 1200 and shows the start screen drawn at \
its pixels"
            echo "    $same"
            ;;
        1) fail "at 200% (LogPixels 192) the window shows another frame: see $shots/scale-2.png" "$same" ;;
        *) fail "at 200% (LogPixels 192): same_frame could not compare the two frames" "$same" ;;
        esac
    fi
fi

summary
