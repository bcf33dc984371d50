# Sourced by the shell tests: one line a check, "ok   ..." or "FAIL ..." with
# what was seen indented below it, and the closing count.
failures=0
checks=0
pass() { checks=$((checks + 1)); echo "ok   $1"; }
# fail WHAT [DETAILS]
fail() {
    checks=$((checks + 1))
    failures=$((failures + 1))
    echo "FAIL $1"
    [ -z "${2:-}" ] || printf '%s\n' "$2" | sed 's/^/    /'
}
# Prints "N passed, N failed"; succeeds when nothing failed.
summary() {
    echo "$((checks - failures)) passed, $failures failed"
    [ "$failures" -eq 0 ]
}
