#!/bin/bash
# The committed icons are what the icon tool draws today: a change to the
# tool, the board or the colours without `cmake --build build --target icons`
# fails here.
# usage: icons-match.sh <makeicon> <source folder>
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
# usage: match NAME COMMITTED MAKEICON-ARGUMENTS...
match() {
    local name=$1 committed=$2
    shift 2
    if "$makeicon" "$1" "$dir/icon.png" "${@:2}" && cmp -s "$dir/icon.png" "$committed"; then
        echo "ok   $name"
    else
        echo "FAIL $name: $committed is not what makeicon draws"
        failures=$((failures + 1))
    fi
}
makeicon=$1
for size in 48 64 128 256 192 512; do
    match "$size x $size" "$2/packaging/icons/${size}x$size/coilrun.png" "$size"
done
match "maskable 512 x 512" "$2/packaging/icons/maskable/coilrun-512.png" 512 maskable
exit "$failures"
