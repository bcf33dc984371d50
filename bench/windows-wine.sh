#!/bin/bash
# The Windows build under Wine against the native Linux build: both games on
# their start screen, in turn on one Xvfb, for a number of rounds; each run
# reads the game's own frame-rate lines until it has printed `lines` of them
# after the first (which includes the start-up). The table gives the medians
# of all those lines, and the ratio.
#
#   bench/windows-wine.sh [rounds] [lines]
#
# Builds what is missing first: tools/setup.sh test and tools/windows.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
lines=${2:-8}
source "$root/tests/wine-env.sh"
source "$root/tests/frame-rate-line.sh"
# The builds once, before the script runs again on its display.
on_wine_display || { "$root/tools/setup.sh" test >/dev/null && "$root/tools/windows.sh" >/dev/null; }
wine_env "$root/build-windows"
# Both games in turn on one private display, with room for the window below
# Wine's title bar.
wine_display 1024x768x24 "$@"
out=$(mktemp -d)
trap 'wine_end; rm -rf "$out"' EXIT

# usage: measure NAME ROUND COMMAND...: runs the game in the source folder,
# which holds data/, until it has printed enough frame-rate lines.
measure() {
    local name=$1 round=$2
    shift 2
    : >"$out/$name.$round"
    (cd "$root" && exec "$@" >"$out/$name.$round" 2>/dev/null) &
    local game=$!
    until [ "$(frame_rate_lines <"$out/$name.$round" | wc -l)" -gt "$lines" ]; do
        kill -0 "$game" 2>/dev/null || { echo "$name stopped early" >&2; return 1; }
        sleep 0.5
    done
    xdotool keydown Escape
    wait "$game" || true
    xdotool keyup Escape
}
for r in $(seq "$rounds"); do
    measure native "$r" "$root/build/coilrun"
    measure wine "$r" wine "$root/build-windows/coilrun.exe"
done

rates() { for r in $(seq "$rounds"); do frame_rate_lines <"$out/$1.$r" | tail -n +2; done; }
echo "cpu: $(lscpu | sed -n 's/^Model name:[[:space:]]*//p'), $(nproc) cores online"
echo "mesa: $(dpkg-query -W -f='${Version}' libgl1-mesa-dri), wine: $(wine --version)"
echo "$rounds rounds alternating, $lines frame-rate lines each after the first; medians"
n=$(rates native | median)
w=$(rates wine | median)
printf '%-34s %8s\n' "start screen" "fps"
printf '%-34s %8.1f\n' "native Linux build" "$n" "Windows build under Wine" "$w"
printf '%-34s %8.2f\n' "Wine / native" "$(awk -v a="$w" -v b="$n" 'BEGIN { print a / b }')"
