#!/usr/bin/env bash
# The engine program as a process: a short GTP exchange over its pipes, short --solve inputs (one
# stopped by its budget), a bad option. Natively (ctest) and under Wine (tests/e2e), where the
# runner goes before the program.
#
#   engine_program_test.sh PROGRAM [RUNNER...]
set -euo pipefail
program="$1"
shift
runner=("$@")
failures=0

# The program's standard output, without the carriage returns a Windows console program writes.
run() {
    "${runner[@]}" "$program" "$@" | tr -d '\r'
}

expect() {
    local name="$1" got="$2" want="$3"
    if [[ "$got" =~ ^$want$ ]]; then
        echo "ok: $name"
    else
        echo "FAILED: $name"
        echo "--- got:"
        printf '%s\n' "$got"
        echo "--- wanted (a regular expression):"
        printf '%s\n' "$want"
        failures=$((failures + 1))
    fi
}

nl=$'\n'
gtp=$(printf '1 name\n2 version\nplay black d3 # a comment\n\n3 genmove white\n4 boardsize 9\nfoo\n5 play b a1\nfinal_score\nquit\nname\n' |
    run --depth 2)
expect "GTP exchange" "$gtp" "=1 Vorela${nl}${nl}=2 [0-9.]+${nl}${nl}=${nl}${nl}=3 (c3|e3|c5)${nl}${nl}\?4 unacceptable size${nl}${nl}\? unknown command${nl}${nl}\?5 illegal move${nl}${nl}= (0|[BW]\+[0-9]+)${nl}${nl}="

set +e
solve=$(printf '%s\n' \
    'XXXXXXXOOOOXXXO-OOXOXO--OXOXOOO-OXOOXOOOOXOXOXO-OOOOOOOOOOOOOOO- X' \
    'XXXX O' \
    '' \
    '-XXXXXXX--XOXX-XXXXXXXXXXXOXOXOXXOXOXOXXXXOXOXXXXXOOXXXOOOOXXXXX X' | run --solve)
status=$?
set -e
expect "--solve answers" "$solve" "h2 0 [0-9]+ [0-9]+\.[0-9]{3}${nl}error: line 2: the board has 4 squares, not 64${nl}pass 10 [0-9]+ [0-9]+\.[0-9]{3}"
expect "--solve status after a bad line" "$status" 1

# 34 moves for the side to move, and a line stopped at its node budget.
set +e
limited=$(printf '%s\n' '-----XX--OO-OXO--OX-OX---XX-O-X-XO--X-O---XX-OOX-OOOXXO--------- X' |
    run --solve --nodes 100000)
status=$?
set -e
expect "--solve within a node budget" "$limited" "unsolved [0-9]+ [0-9]+\.[0-9]{3}"
expect "--solve status after an unsolved line" "$status" 1

set +e
"${runner[@]}" "$program" --depth 0 </dev/null >/dev/null 2>&1
status=$?
set -e
expect "status for a bad option" "$status" 2

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
