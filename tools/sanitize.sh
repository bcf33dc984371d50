#!/bin/bash
# The sanitizer build in build-sanitize/ (clang; address, undefined and leak
# checks; libFuzzer targets with a short bounded run each) and its tests: the
# rules, render and fuzz rooms, and of the game played end to end only the
# bad-data and start-up faults. The others start the real game and need it to exit
# with status 0 on Escape; under LeakSanitizer it exits with 1: the Mesa
# driver's allocations left at exit are reported against a module no
# suppression can name. Our own leaks are checked by the GL and soak tests,
# which keep the driver loaded; the bad-data and start-up tests run this
# build's game through start-up, frames and Escape with leak checks off.
# (With ASAN_OPTIONS=detect_leaks=0 the others pass here too; they are left
# to the Release build, as is the package.)
set -euo pipefail
# usage: sanitize.sh [build]   build and test, or only build (tools/test.sh
# builds it while other tests run, then runs this to test)
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-sanitize"
if [ ! -f "$build/build.ninja" ]; then
    CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCOILRUN_SANITIZE=ON -DCOILRUN_BENCH=OFF >/dev/null
fi
cmake --build "$build"
[ "${1:-}" = build ] && exit 0
cd "$build"
# Leaks of the libraries we use and cannot mend (tests/leaks.supp says which).
export LSAN_OPTIONS="suppressions=$root/tests/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
ctest --output-on-failure -j2 -L 'rules|render|fuzz|sanitizer'
