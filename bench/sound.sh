#!/bin/bash
# The game's frame rate with sound against without, alternated in one run on
# one display: with sound, SDL's disk driver writing what is played to
# /dev/null (these machines have no sound card); without, no audio driver at
# all, so no device is opened and no audio thread runs.
#
#   bench/sound.sh [rounds] [seconds]
#
# Each run plays a game as a player starts one (Left into the edge, the crash
# heard; Space, the new game heard), then reads the frame-rate lines of the
# start screen for SECONDS. The table gives the median over the rounds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
seconds=${2:-6}
"$root/tools/setup.sh" test >/dev/null
source "$root/tests/frame-rate-line.sh"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# usage: measure NAME ROUND: the game with the environment it was given.
measure() {
    (cd "$root" && exec "$root/build/coilrun" >"$out/$1.$2" 2>/dev/null) &
    local game=$!
    until xdotool search --name '^Coilrun$' >/dev/null 2>&1; do sleep 0.1; done
    sleep 1
    xdotool keydown Left; sleep 0.2; xdotool keyup Left
    sleep 2
    xdotool keydown space; sleep 0.2; xdotool keyup space
    # Where the start screen's lines begin.
    local lines
    lines=$(frame_rate_lines <"$out/$1.$2" | wc -l)
    echo "$lines" >"$out/$1.$2.from"
    sleep "$seconds"
    xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
    wait "$game"
}
export -f measure
export out root seconds
script=$(cat <<SCRIPT
for r in \$(seq $rounds); do
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null measure sound \$r
    SDL_AUDIODRIVER=coilrun-none measure silent \$r
done
SCRIPT
)
XDG_DATA_HOME="$out/home" "$root/tests/with-display.sh" bash -c "$script"

# The start screen's lines of one run, the first of them (part Space, part
# start screen) left out.
startScreen() { frame_rate_lines <"$out/$1" | tail -n +"$(($(cat "$out/$1.from") + 2))"; }
echo "cpu: $(lscpu | sed -n 's/^Model name:[[:space:]]*//p' | head -n1) ($(nproc) cores)"
echo "mesa: $(dpkg-query -W -f '${Version}' libgl1-mesa-dri 2>/dev/null) (llvmpipe under Xvfb)"
echo "$rounds rounds, $seconds s each, medians of the start screen's frame-rate lines"
s=$(for r in $(seq "$rounds"); do startScreen "sound.$r"; done | median)
q=$(for r in $(seq "$rounds"); do startScreen "silent.$r"; done | median)
printf '%-10s %-10s %s\n' "sound fps" "none fps" "sound/none"
printf '%-10.1f %-10.1f %.3f\n' "$s" "$q" "$(awk -v a="$s" -v b="$q" 'BEGIN { print a / b }')"
