#!/bin/bash
# Installs what is missing, builds, and runs every test: first the Release
# build, then the Windows build and its downloads under Wine (tools/windows.sh
# test), then the browser build in Chromium, Firefox and WebKit (tools/web.sh
# test), then the sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer, with clang) and its tests. Tests that need a display start a
# private Xvfb of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh" test
echo "== Release build"
# All but the bad-data test: the sanitizer build below runs all its cases,
# where a broken data file that reads out of bounds is caught as well (and
# the Windows run plays three of them against the Windows game). Here it
# would only repeat the same cases for another minute.
(cd "$root/build" && ctest --output-on-failure -j2 -E bad_data_tests)

echo "== Windows build"
"$root/tools/windows.sh" test

echo "== Browser build"
"$root/tools/web.sh" test

echo "== Sanitizer build"
"$root/tools/sanitize.sh"
