# Sourced by the Windows test's harness (tests/windows/harness.sh) and the Wine
# benchmark: one Wine environment for both.
wine_tests=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# wine_env BUILD: a throwaway prefix in BUILD/wineprefix, made when missing,
# with Wine's own debug output off, no dialogs offering to install its Mono and
# Gecko (the game needs neither), and nothing written outside the prefix: no
# menu entries for the Start-menu shortcuts in the home folder (winemenubuilder
# off), and the user's Desktop and Documents real folders in the prefix instead
# of links to the home folder.
wine_env() {
    export WINEPREFIX="$1/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "== A Wine prefix in $WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        wineserver -w
    fi
    local link
    for link in "$WINEPREFIX"/drive_c/users/*/*; do
        if [ -L "$link" ]; then
            rm "$link"
            mkdir "$link"
        fi
    done
}

# wine_run SECONDS COMMAND...: runs a Windows program (or any command that
# starts one), ended after SECONDS: a program that hangs, on a dialog nobody
# answers, becomes a failure with status 124 instead of a test that never
# ends. Its own status otherwise.
wine_run() {
    local seconds=$1
    shift
    timeout -k 10 "$seconds" "$@"
}

# wine_display SCREEN ARGS...: runs the calling script again, with ARGS, on a
# private Xvfb of SCREEN (WIDTHxHEIGHTxDEPTH, tests/with-display.sh), and
# returns there. Wine keeps one server a prefix, tied to the display it
# started on: a server left from another display is ended first, and
# wine_end ends this one before the display goes.
wine_display() {
    if [ -z "${COILRUN_WINE_DISPLAY:-}" ]; then
        COILRUN_WINE_DISPLAY=$1 COILRUN_SCREEN=$1 exec "$wine_tests/with-display.sh" bash "$0" "${@:2}"
    fi
    wineserver -k 2>/dev/null || true
    # With no window manager the keyboard goes to the window under the
    # pointer: put it where Wine puts a game's window, whatever its size.
    xdotool mousemove 400 300
}

# on_wine_display: whether this script runs on the display wine_display gave it.
on_wine_display() { [ -n "${COILRUN_WINE_DISPLAY:-}" ]; }

# wine_end: ends the prefix's server and the programs it still runs, and waits
# until they are gone.
wine_end() {
    wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
}
