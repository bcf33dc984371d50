#!/bin/bash
# The message box of a start from Explorer: a game that cannot start, with no
# standard error to say so on, says why in a box, and the box shows letters
# beyond ASCII as they are written. Its text is read from Wine's msgbox trace.
source "$(dirname "$0")/harness.sh"
needs_build "$zip" "$build/windows_startup_failure_line.exe"
needs_tools unzip iconv
wine_session
unzip_game

# showBox NAME PROGRAM [ARG]: starts PROGRAM (a Linux path) as Explorer starts
# it, with no standard handles (start /unix), so that a start-up failure shows
# its line in a message box, which Return closes. Sets box (the box's window,
# if one came up), boxText (what the box said, as Wine's msgbox trace prints
# it: a letter beyond ASCII as a backslash and its UTF-16 code in four hex
# digits; "..." at the end if Wine cut it short) and status (the program's).
# The screen is $shots/NAME.png.
showBox() {
    local name=$1 trace="$work/$1.trace" starter
    shift
    (cd "$folder" && WINEDEBUG=-all,+msgbox wine_run "$kProgramLimit" wine start /wait /unix "$@" \
        >/dev/null 2>"$trace") &
    starter=$!
    boxUpOrProgramEnded() {
        box=$(xdotool search --name '^Coilrun cannot start$' 2>/dev/null | head -n1)
        [ -n "$box" ] || ! kill -0 "$starter" 2>/dev/null
    }
    within "$kProgramLimit" boxUpOrProgramEnded
    if [ -n "$box" ]; then
        import -window root -depth 8 "$shots/$name.png"
        xdotool windowfocus --sync "$box" key Return
    fi
    wait "$starter"
    status=$?
    # Wine cuts a long text short, and says so with "..." after the quote.
    boxText=$(tr -d '\r' <"$trace" |
        sed -n 's/^.*:trace:msgbox:MSGBOX_OnInit L"\(.*\)"\(\.\.\.\)\?$/\1\2/p' | head -n1)
}

# A game that cannot start says so in the box, and GLFW's reason after it.
MESA_GL_VERSION_OVERRIDE=3.1 showBox startup-failure "$folder/coilrun.exe"
reason='^Coilrun: cannot open an 800 by 600 window with an OpenGL 3.2 core context (WGL: .\+)$'
if [ -n "$box" ] && [ "$status" -eq 1 ] && grep -q "$reason" <<<"$boxText"; then
    pass "without OpenGL 3.2, started as from Explorer: a message box says why, with GLFW's reason, \
status 1: $boxText"
else
    fail "without OpenGL 3.2, started as from Explorer: message box ${box:-none}, status $status, \
text: ${boxText:-none}" "$(cat "$work/startup-failure.trace")"
fi

# GLFW's reasons carry Windows' own messages, in its language: the box shows
# letters beyond ASCII as they are written, here German and Japanese ones.
line='Coilrun: cannot open an 800 by 600 window with an OpenGL 3.2 core context (WGL: Failed to make context'
line+=' current: Das Handle ist ungültig. ハンドルが無効です。)'
printf '%s\n' "$line" >"$work/startup-failure-line.txt"
# The line as Wine's trace prints it, from its UTF-16 code units.
want=$(printf '%s' "$line" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tu2 | tr -s ' ' '\n' | sed '/^$/d' |
    while read -r unit; do
        if [ "$unit" -ge 32 ] && [ "$unit" -le 126 ]; then
            printf "\\$(printf %03o "$unit")"
        else
            printf '\\%04x' "$unit"
        fi
    done)
showBox startup-failure-line "$build/windows_startup_failure_line.exe" \
    "$(winepath -w "$work/startup-failure-line.txt" 2>/dev/null)"
if [ -n "$box" ] && [ "$status" -eq 1 ] && [ "$boxText" = "$want" ]; then
    pass "a start-up failure's line in German and Japanese shows in the message box as written"
else
    fail "a start-up failure's line beyond ASCII: message box ${box:-none}, status $status" \
        "$(printf 'want: %s\nbox:  %s\n' "$want" "${boxText:-none}")"
fi

summary
