# Sourced by the shell tests and benchmarks. frame_rate_lines: the game's
# frame-rate lines among the lines on standard input (CR LF ends, as the
# Windows game writes them, taken as LF), by the rule of frame-rate-line.ere,
# which the C++ and JavaScript tests read too. Exported, with the rule's path,
# for scripts that hand it to a shell of their own.
export COILRUN_FRAME_RATE_LINE_RULE
COILRUN_FRAME_RATE_LINE_RULE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/frame-rate-line.ere"
frame_rate_lines() {
    tr -d '\r' | grep -E -f "$COILRUN_FRAME_RATE_LINE_RULE"
}
export -f frame_rate_lines
# median: the median of the numbers on standard input, one a line, for the
# benchmarks' tables.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
