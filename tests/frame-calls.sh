#!/bin/bash
# The frame-calls test. Traces the real game's GL calls with apitrace, twice:
# once on the start screen, once through a game that Left runs into the
# board's edge; then frame_calls_tests holds every waiting frame and the
# game-over frames to the whole designed call sequence, and counts each
# waiting frame's draws and uploads.
# With a SCALE (a whole number), the screen says it has that many pixels to
# the design's one (Xft.dpi, which GLFW reads as the content scale): the
# window opens SCALE times larger, and the same calls must place the frame in
# it. The screen must be large enough (with-display.sh's COILRUN_SCREEN).
# With "full" instead, the start screen is traced once more after F11 has
# made the window the whole screen: a picture between black bars, unless the
# screen is 4:3.
# usage: frame-calls.sh <coilrun binary> <folder holding data/> <frame_calls_tests binary> [SCALE | full]
set -euo pipefail
binary=$1
source=$2
checker=$3
scale=${4:-1}
full=
if [ "$scale" = full ]; then
    full=1
    scale=1
fi
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi: $((96 * scale))"
framebuffer=()
[ "$scale" -eq 1 ] || framebuffer=("$((800 * scale))x$((600 * scale))")
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/frame-rate-line.sh"
cd "$source"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Every wait is for something the game shows, with a deadline: under apitrace
# on a loaded machine it may draw only a few frames a second.
deadline=60 # seconds

# frames STDOUT: frames drawn so far, at least: the sum of the frame-rate lines.
frames() { frame_rate_lines <"$1" | awk '{ n += $1 } END { print n + 0 }'; }
lines() { frame_rate_lines <"$1" | wc -l; }

# waitFor WHAT PID COMMAND...: polls COMMAND until it succeeds; fails loudly
# when the game (PID) has exited or after the deadline.
waitFor() {
    local what=$1 pid=$2
    shift 2
    local end=$((SECONDS + deadline))
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || { echo "the game exited while waiting for $what" >&2; return 1; }
        [ "$SECONDS" -lt "$end" ] || { echo "no $what after ${deadline} s" >&2; return 1; }
        sleep 0.1
    done
}
windowShown() { xdotool search --name '^Coilrun$' >/dev/null 2>&1; }
windowIs() {
    local w
    w=$(xdotool search --name '^Coilrun$' 2>/dev/null | head -n1) || return 1
    [ -n "$w" ] || return 1
    [ "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' ')" = "WIDTH=$1 HEIGHT=$2 " ]
}
screenSize() { xdpyinfo | awk '/dimensions:/ && !n++ { sub(/x/, " ", $2); print $2 }'; }
# framesSince STDOUT LINES FRAMES [N]: at least N (2) more frame-rate lines
# than LINES (whole frames ran after the mark) and at least 40 more frames
# than FRAMES.
framesSince() { [ "$(lines "$1")" -ge $(($2 + ${4:-2})) ] && [ "$(frames "$1")" -ge $(($3 + 40)) ]; }
# lineSince STDOUT LINES: a frame-rate line more than LINES.
lineSince() { [ "$(lines "$1")" -gt "$2" ]; }

# usage: trace NAME [KEY]: plays at least 40 frames, KEY held through them,
# then holds Escape until the game exits. KEY F11 is pressed and released
# first, and the 40 frames are counted once the window fills the screen.
trace() {
    local out="$dir/$1.stdout"
    apitrace trace -o "$dir/$1.trace" "$binary" >"$out" 2>"$dir/$1.stderr" &
    local game=$!
    waitFor "game window" "$game" windowShown || return 1
    waitFor "frame-rate line" "$game" framesSince "$out" -1 -40 || return 1
    if [ "${2:-}" = F11 ]; then
        xdotool key F11
        # shellcheck disable=SC2046 # the screen's width and height, two words
        waitFor "the window to fill the screen" "$game" windowIs $(screenSize) || return 1
    elif [ -n "${2:-}" ]; then
        xdotool keydown "$2"
    fi
    local seconds=2
    if [ -n "${2:-}" ]; then
        # Counted from the first frame-rate line after the key (the one under
        # way counts frames from before it too), and three of them: each
        # covers more than a second and never counts more frames than it drew.
        # Then at least 40 frames and 3 s went by after the key, more than a
        # game that Left runs into the edge takes at any frame rate (16 steps,
        # each a step period and at most two frames: 33 frames, or 2.5 s).
        local before
        before=$(lines "$out")
        waitFor "a frame-rate line after $2" "$game" lineSince "$out" "$before" || return 1
        seconds=3
    fi
    waitFor "40 frames" "$game" framesSince "$out" "$(lines "$out")" "$(frames "$out")" "$seconds" || return 1
    [ -n "${2:-}" ] && [ "$2" != F11 ] && xdotool keyup "$2"
    xdotool keydown Escape
    local end=$((SECONDS + deadline))
    while kill -0 "$game" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
    xdotool keyup Escape
    wait "$game" || { echo "the traced game did not exit cleanly on Escape" >&2; cat "$dir/$1.stderr" >&2; return 1; }
    apitrace dump --call-nos=no --arg-names=no "$dir/$1.trace" >"$dir/$1.dump" || return 1
}

# What went wrong in a step is on standard error above its verdict.
if [ -n "$full" ]; then
    size=$(screenSize)
    if trace full F11; then
        pass "traced the start screen made full screen by F11 on a ${size/ /x} screen, to Escape"
        if out=$("$checker" --gtest_filter='FrameCalls.FullScreen*' --full-screen "$dir/full.dump" \
            "${size/ /x}" 2>&1); then
            pass "the full-screen frames make the designed calls, bars and all"
        else
            fail "the full-screen frames against the designed calls" "$out"
        fi
    else
        fail "tracing the game in full screen"
    fi
elif trace waiting && trace over Left; then
    pass "traced the start screen, and a game that Left runs into the edge, to Escape, at scale $scale"
    if out=$("$checker" --gtest_filter='-FrameCalls.FullScreen*' "$dir/waiting.dump" "$dir/over.dump" \
        "${framebuffer[@]}" 2>&1); then
        pass "the traced frames make the designed calls, at scale $scale"
    else
        fail "the traced frames against the designed calls" "$out"
    fi
else
    fail "tracing the game"
fi
summary
