#!/bin/bash
# Runs a command on the current X display with the screen saying it has SCALE
# pixels to the design's one (Xft.dpi 96 times SCALE), which GLFW reads as the
# monitor's content scale: the game's window then opens SCALE times larger.
# The display must be large enough (with-display.sh's COILRUN_SCREEN) and
# keep its resources between clients (with-display.sh's -noreset).
# usage: at-scale.sh SCALE COMMAND...
set -eu
scale=$1
shift
dpi=$(awk -v s="$scale" 'BEGIN { printf "%d", 96 * s + 0.5 }')
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi: $dpi"
exec "$@"
