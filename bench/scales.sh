#!/bin/bash
# The frame benchmark at the scales a player's screen gives the game: 1 (an
# 800 x 600 window), 1.5 and 2 (a high-DPI screen: 1200 x 900 and 1600 x 1200
# windows) and full screen on a 1920 x 1080 screen (a 1440 x 1080 picture),
# each on a private Xvfb, in turn for a number of rounds. The table gives the
# medians of the rounds' frame rates per screen state.
#
#   bench/scales.sh [rounds] [frames per state]
#
# Builds what is missing first (tools/setup.sh test).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/frame-rate-line.sh" # median
rounds=${1:-3}
frames=${2:-200}
"$root/tools/setup.sh" test >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bench="$root/build/bench/frame_bench"
cd "$root" # the game reads data/ under the current folder

# usage: measure NAME SCREEN SCALE [--full-screen]
measure() {
    local name=$1 screen=$2 scale=$3
    shift 3
    COILRUN_SCREEN="$screen" "$root/tests/with-display.sh" "$root/tests/at-scale.sh" "$scale" \
        "$bench" "$frames" "$@" >>"$out/$name"
}
for _ in $(seq "$rounds"); do
    measure "scale 1" 1920x1280x24 1
    measure "scale 1.5" 1920x1280x24 1.5
    measure "scale 2" 1920x1280x24 2
    measure "full screen" 1920x1080x24 1 --full-screen
done

# The fps column of a state's rows ("game over" is two words).
fps() { awk -v s="$1" '$0 ~ "^"s" " { print (s == "game over" ? $6 : $5) }' "$2"; }
grep -m1 '^cpu:' "$out/scale 1"
grep -m1 '^gl:' "$out/scale 1"
echo "mesa: $(dpkg-query -W -f='${Version}' libgl1-mesa-dri); $rounds rounds in turn, $frames frames a state; medians"
printf '%-12s %-24s %9s %9s %10s\n' "" "picture" "waiting" "playing" "game over"
for name in "scale 1" "scale 1.5" "scale 2" "full screen"; do
    picture=$(grep -m1 '^framebuffer' "$out/$name" | sed 's/^framebuffer \([0-9]* x [0-9]*\), picture \([0-9]* x [0-9]*\).*/\2 in \1/')
    printf '%-12s %-24s' "$name" "$picture"
    for state in waiting playing "game over"; do printf ' %9.1f' "$(fps "$state" "$out/$name" | median)"; done
    echo
done
