#!/bin/bash
# Start-up faults: each must end with one clear line on standard error and
# exit status 1, never a crash, a hang or a dialog waiting for somebody, and
# never a Game. The Windows test runs it against the Windows game under Wine
# (COILRUN_GAME_RUNNER=wine, COILRUN_GAME=...coilrun.exe), without the
# loader case, which needs a Linux library.
# usage: startup-faults.sh <coilrun binary> <folder holding data/> [<no_gl_version library>]
set -u
source "$(dirname "$0")/checks.sh"
game=("${COILRUN_GAME:-$1}")
[ -z "${COILRUN_GAME_RUNNER:-}" ] || game=("$COILRUN_GAME_RUNNER" "${game[@]}")
cd "$2"
noGlVersion=${3:-}
# Wine takes some seconds to start a program; a hang takes for ever.
limit=60 # seconds

# expect NAME PATTERN -- VAR=VALUE...: runs the game with those changes to its
# environment and checks the outcome.
expect() {
    local name=$1 pattern=$2
    shift 3
    local err status last
    err=$(timeout -k 5 "$limit" env "$@" "${game[@]}" 2>&1 >/dev/null)
    status=$?
    err=$(tr -d '\r' <<<"$err")
    last=$(printf '%s\n' "$err" | tail -n 1)
    if [ "$status" -eq 1 ] && grep -q "$pattern" <<<"$last"; then
        pass "$name: $last"
    else
        fail "$name: status $status$([ "$status" -eq 124 ] && echo ", still running after $limit s"), standard error:" "$err"
    fi
}

expect "no display" "^Coilrun: cannot start the window system .*xvfb-run" -- -u DISPLAY -u WAYLAND_DISPLAY
# GLFW's reason follows our line: the context system's (GLX's, WGL's) own words.
glfwReason='(\(GLX\|WGL\|EGL\): .\+)'
expect "OpenGL older than 3.2" "^Coilrun: cannot open an 800 by 600 window with an OpenGL 3.2 core context $glfwReason$" -- \
    MESA_GL_VERSION_OVERRIDE=3.1
if [ -n "$noGlVersion" ]; then
    expect "loader fails" "^Coilrun: cannot load the OpenGL entry points (.*)$" -- LD_PRELOAD="$noGlVersion"
fi

# A display without GLX, on a private server of its own.
dir=$(mktemp -d)
Xvfb -displayfd 3 -extension GLX -screen 0 800x600x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 200); do [ -s "$dir/display" ] && break; sleep 0.05; done
expect "display without GLX" "^Coilrun: cannot open an 800 by 600 window with an OpenGL 3.2 core context $glfwReason$" -- \
    DISPLAY=":$(head -n1 "$dir/display")"
kill "$xvfb"
wait "$xvfb" 2>/dev/null
rm -rf "$dir"

summary
