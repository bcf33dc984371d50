# Sourced by the Windows test and the Wine benchmark: one Wine environment for
# both. wine_env BUILD: a throwaway prefix in BUILD/wineprefix, made when
# missing, with Wine's own debug output off, no dialogs offering to install
# its Mono and Gecko (the game needs neither), and nothing written outside the
# prefix: no menu entries for the Start-menu shortcuts in the home folder
# (winemenubuilder off), and the user's Desktop and Documents real folders in
# the prefix instead of links to the home folder.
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
