#!/bin/bash
# The committed icons are what the icon tool draws today: a change to the
# tool, the board or the colours without `cmake --build build --target icons`
# fails here.
# usage: icons-match.sh <makeicon> <source folder>
set -u
source "$(dirname "$0")/checks.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# usage: match NAME COMMITTED MAKEICON-ARGUMENTS...
match() {
    local name=$1 committed=$2
    shift 2
    if "$makeicon" "$1" "$dir/icon.png" "${@:2}" && cmp -s "$dir/icon.png" "$committed"; then
        pass "$name"
    else
        fail "$name: $committed is not what makeicon draws"
    fi
}
makeicon=$1
for size in 48 64 128 256 192 512; do
    match "$size x $size" "$2/packaging/icons/${size}x$size/coilrun.png" "$size"
done
match "maskable 512 x 512" "$2/packaging/icons/maskable/coilrun-512.png" 512 maskable
summary
