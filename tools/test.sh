#!/bin/bash
# Installs what is missing, builds, and runs every test: first the Release
# build, then the Windows build and its downloads under Wine (tools/windows.sh
# test), then the browser build in Chromium, Firefox and WebKit (tools/web.sh
# test), then the sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer, with clang) and its tests. Tests that need a display start a
# private Xvfb of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Each step says when it began, so a slow run shows where the time went.
phase() { echo "== $1 (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"; }
phase "Packages and the Release build"
"$root/tools/setup.sh" test
phase "Release tests"
# All but the bad-data test: the sanitizer build below runs all its cases,
# where a broken data file that reads out of bounds is caught as well (and
# the Windows run plays three of them against the Windows game). Here it
# would only repeat the same cases for another minute.
(cd "$root/build" && ctest --output-on-failure -j2 -E bad_data_tests)

phase "Windows build and tests"
"$root/tools/windows.sh" test

phase "Browser build and tests"
"$root/tools/web.sh" test

phase "Sanitizer build and tests"
"$root/tools/sanitize.sh"
phase "Every test passed"
