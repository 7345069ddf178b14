#!/usr/bin/env bash
# The published endgame positions solved by today's engine and by the engine of an earlier commit,
# side by side in one run: each position by the old program, then by the new one with each number
# of threads asked for, time and nodes of each, every score checked against the published one. The
# old engine is built from its commit's files once (scripts/old-engine.sh, into
# build/versus-<commit>, kept for the next run).
#   scripts/bench-versus.sh [--base COMMIT] [--from N] [--to M] [--threads "1 2"]
#                           [--time SECONDS] [--old-time SECONDS] [--cores LIST] [--lock FILE]
# --base: the earlier commit (default cd55264, where this line of work started); --from/--to: the
# positions' numbers (default 40 to 49); --threads: the new engine's thread counts (default "1 2");
# --time: each of the new engine's solves' limit (default 600); --old-time: the old engine's
# (default 600; it has no limit of its own, so it is stopped from outside and reported "not solved
# in N s"); --cores: the cores every solve is pinned to (taskset); --lock: a file every solve
# holds (flock) while it runs, so that the timings of a shared machine do not overlap.
# Prints a Markdown table; the exit status is 1 if a score is wrong or a new solve unfinished.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

base=cd55264
from=40
to=49
threads="1 2"
seconds=600
old_seconds=600
cores=
lock=
while [ $# -gt 0 ]; do
    case "$1" in
    --base) base="$2"; shift 2 ;;
    --from) from="$2"; shift 2 ;;
    --to) to="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    --time) seconds="$2"; shift 2 ;;
    --old-time) old_seconds="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --lock) lock="$2"; shift 2 ;;
    *) echo "bench-versus: unknown argument '$1'" >&2; exit 2 ;;
    esac
done
base="$(git rev-parse --short "$base")"

# Two jobs at most: the machine's cores are shared.
build_engine() {
    local source="$1" build="$2"
    cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j 2 --target vorela-engine >/dev/null
}

old="$(scripts/old-engine.sh "$base")"
echo "building today's engine" >&2
build_engine "$root" "$root/build/native"
new="$root/build/native/engine/tools/vorela-engine"

# One solve of one position line by a program stopped after `limit` seconds: prints "<move>
# <score> <nodes> <seconds>", or nothing if it did not finish. Pinned and locked as asked.
solve() {
    local line="$1" limit="$2"
    shift 2
    local run=(timeout "$limit" "$@" --solve)
    [ -n "$cores" ] && run=(taskset -c "$cores" "${run[@]}")
    [ -n "$lock" ] && run=(flock "$lock" "${run[@]}")
    printf '%s\n' "$line" | "${run[@]}" 2>/dev/null | grep -v '^unsolved' || true
}

echo "Commit $(git rev-parse --short HEAD) against $base, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores:" \
    "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)${cores:+, pinned to cores $cores}," \
    "load $(cut -d' ' -f1-3 /proc/loadavg) at the start"
echo
header="| # | empties | score | $base s | $base nodes |"
rule="|---:|---:|---:|---:|---:|"
for t in $threads; do
    header="$header $t thr. s | $t thr. nodes |"
    rule="$rule---:|---:|"
done
echo "$header $base s / new s |"
echo "$rule---:|"
status=0
while read -r board side score rest; do
    number="$(sed -n 's/.*# \([0-9]*\),.*/\1/p' <<<"$rest")"
    [ -n "$number" ] && [ "$number" -ge "$from" ] && [ "$number" -le "$to" ] || continue
    line="$board $side"
    empties="$(tr -cd '-' <<<"$board" | wc -c)"
    want="${score#+}"
    # The old engine has no limit of its own: timeout stops it.
    read -r _ old_score old_nodes old_time < <(solve "$line" "$old_seconds" "$old"; echo)
    if [ -z "${old_score:-}" ]; then
        row="| $number | $empties | $score | not solved in $old_seconds s | - |"
        old_time=
    else
        [ "$old_score" = "$want" ] || { echo "position $number: $base scored $old_score, published $want" >&2; status=1; }
        row="$(printf '| %s | %s | %s | %.2f | %s |' "$number" "$empties" "$score" "$old_time" "$old_nodes")"
    fi
    last_new=
    for t in $threads; do
        read -r _ new_score new_nodes new_time < <(solve "$line" "$((seconds + 30))" "$new" --threads "$t" --time "$seconds"; echo)
        if [ -z "${new_score:-}" ]; then
            row="$row not solved in $seconds s | - |"
            status=1
            continue
        fi
        [ "$new_score" = "$want" ] || { echo "position $number, $t threads: scored $new_score, published $want" >&2; status=1; }
        row="$row $(printf '%.2f | %s |' "$new_time" "$new_nodes")"
        last_new="$new_time"
    done
    if [ -n "$old_time" ] && [ -n "$last_new" ]; then
        row="$row $(awk -v o="$old_time" -v n="$last_new" 'BEGIN { printf "%.1f", (n > 0 ? o / n : 0) }') |"
    else
        row="$row - |"
    fi
    echo "$row"
done < <(grep -v '^#' bench/endgame-ffo.txt)
echo
echo "Load $(cut -d' ' -f1-3 /proc/loadavg) at the end. The last column compares the old engine with the new one on its last thread count."
exit "$status"
