#!/bin/bash
# Runs a program with a fake Xbox 360 pad plugged in, through Debian's
# umockdev (LD_PRELOAD: no root, no /dev/input of the machine's touched): the
# device and its replies to GLFW's ioctls are in tests/pad/, and its events
# are made here. From the third second on, over a minute, the pad repeats a
# cycle each second: d-pad left pressed and released, then A pressed and
# released. However slowly the game starts or draws, presses keep coming, so
# a test waits for what they cause on the screen, never for a time.
# usage: with-fake-pad.sh PROGRAM [ARGUMENT...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
events=$(mktemp)
command=$(mktemp)
trap 'rm -f "$events" "$command"' EXIT
{
    # evemu's event lines: seconds, type, code, value (EV_ABS 3 ABS_HAT0X 16;
    # EV_KEY 1 BTN_A 304; EV_SYN 0 SYN_REPORT 0).
    for second in $(seq 3 62); do
        printf 'E: %d.000000 0003 0010 -001\nE: %d.000000 0000 0000 0000\n' "$second" "$second"
        printf 'E: %d.250000 0003 0010 0000\nE: %d.250000 0000 0000 0000\n' "$second" "$second"
        printf 'E: %d.500000 0001 0130 0001\nE: %d.500000 0000 0000 0000\n' "$second" "$second"
        printf 'E: %d.750000 0001 0130 0000\nE: %d.750000 0000 0000 0000\n' "$second" "$second"
    done
} >"$events"
# umockdev-run takes only ASCII arguments (it converts them from the C
# locale's character set), and the Windows test's game is in a folder named
# in UTF-8: the program and its arguments reach it in a file.
printf '%s\0' "$@" >"$command"
umockdev-run --device "$here/pad/xbox360.umockdev" --ioctl "/dev/input/event5=$here/pad/xbox360.ioctl" \
    --evemu-events "/dev/input/event5=$events" -- bash -c 'mapfile -d "" -t command <"$0" && exec "${command[@]}"' "$command"
