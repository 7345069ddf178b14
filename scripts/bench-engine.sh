#!/usr/bin/env bash
# Builds the engine's benchmark and prints its tables, ready for the README: perft from the start,
# the fixed-depth search of the midgame positions with its node-count fingerprint, and the exact
# solves of the endgame positions, each time the median of a few runs; on request, what a solve
# costs by its number of empty squares (the time policy's constants).
#   scripts/bench-engine.sh [--runs R] [--depth D] [--max-empties E] [--endgame FILE] [--threads T]
#                           [BENCHMARK...]
# BENCHMARK: perft, search, endgame (default: these three), solvecost. --depth: the search's depth
# (default the benchmark's); --max-empties: the largest endgame solved (default 22); --endgame: the
# endgame positions (default bench/endgame-ffo.txt, the published set; bench/endgame-positions.txt
# is ours); --threads: the solver's threads in endgame and solvecost (default 1).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

runs=3
depth=()
max_empties=22
endgame=bench/endgame-ffo.txt
threads=1
benchmarks=()
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --depth) depth=(--depth "$2"); shift 2 ;;
    --max-empties) max_empties="$2"; shift 2 ;;
    --endgame) endgame="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    perft | search | endgame | solvecost) benchmarks+=("$1"); shift ;;
    *) echo "bench-engine: unknown argument '$1'" >&2; exit 2 ;;
    esac
done
[ ${#benchmarks[@]} -gt 0 ] || benchmarks=(perft search endgame)

scripts/install-deps.sh native
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
# Two jobs at most: the machine's cores are shared.
cmake --build build/native -j 2 --target engine_bench >/dev/null
bench=build/native/bench/engine_bench

echo "Commit $(git rev-parse --short HEAD), $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores:" \
    "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
status=0
for benchmark in "${benchmarks[@]}"; do
    echo
    case "$benchmark" in
    perft)
        echo "### Perft from the start"
        echo
        "$bench" perft --runs "$runs" || status=1
        ;;
    search)
        echo "### Search at a fixed depth, midgame positions (bench/midgame-positions.txt)"
        echo
        "$bench" search --runs "$runs" "${depth[@]}" || status=1
        ;;
    endgame)
        echo "### Exact solves, $endgame, up to $max_empties empty squares"
        echo
        "$bench" endgame --runs "$runs" --positions "$endgame" --max-empties "$max_empties" \
            --threads "$threads" || status=1
        ;;
    solvecost)
        echo "### What an exact solve costs, random positions from the start"
        echo
        "$bench" solvecost --threads "$threads" || status=1
        ;;
    esac
done
exit $status
