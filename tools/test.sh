#!/bin/bash
# Installs what is missing, builds, and runs every test: the Release build's,
# then the Windows downloads under Wine (tools/windows.sh test), then the
# browser build in Chromium, Firefox and WebKit (tools/web.sh test), then the
# sanitizer build's (AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, with clang). The Windows, browser and sanitizer builds run
# beside the tests before them. Tests that need a display start a private
# Xvfb of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Each step says when it began, so a slow run shows where the time went.
phase() { echo "== $1 (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"; }
phase "Packages and the Release build"
"$root/tools/setup.sh" test
# Everything the later steps install, now: nothing installs while the builds
# below run beside the tests.
"$root/tools/windows.sh" packages
"$root/tools/web.sh" packages

# The Windows, browser and sanitizer builds need neither a display nor a
# quiet machine: one after another, at the lowest priority, they run beside
# the tests, on the time the tests' waits leave. Each step below waits for
# the build it tests. A failed step ends them with the rest.
builds=$(mktemp -d)
setsid nice -n 19 bash -c 'for step in windows web sanitizer; do
        case $step in
        windows) "$0/tools/windows.sh" ;;
        web) "$0/tools/web.sh" ;;
        sanitizer) "$0/tools/sanitize.sh" build ;;
        esac >"$1/$step.log" 2>&1
        echo $? >"$1/$step.status"
    done' "$root" "$builds" &
builder=$!
trap 'kill -- "-$builder" 2>/dev/null || true; rm -rf "$builds"' EXIT
# built STEP: once STEP's build has ended, its log if it failed.
built() {
    until [ -f "$builds/$1.status" ]; do
        kill -0 "$builder" 2>/dev/null || { echo "the builds ended before the $1 build" >&2; exit 1; }
        sleep 1
    done
    [ "$(cat "$builds/$1.status")" = 0 ] || { cat "$builds/$1.log"; echo "the $1 build failed" >&2; exit 1; }
}

phase "Release tests"
# All but the bad-data test: the sanitizer build below runs all its cases,
# where a broken data file that reads out of bounds is caught as well (and
# the Windows run plays three of them against the Windows game). Here it
# would only repeat the same cases for another minute.
(cd "$root/build" && ctest --output-on-failure -j2 -E bad_data_tests)

phase "Windows tests (once its build is done)"
built windows
"$root/tools/windows.sh" test

phase "Browser tests (once its build is done)"
built web
"$root/tools/web.sh" test

phase "Sanitizer tests (once its build is done)"
built sanitizer
"$root/tools/sanitize.sh"
phase "Every test passed"
