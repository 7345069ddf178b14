#!/usr/bin/env bash
# Mestre as it is today against the engine of an earlier commit, at the same time per move: the
# new engine in the match program, the old one as a program spoken to in GTP (gtp:...), 200 games
# from as many openings as half that, each opening with both colours. The match is shared out into
# slices, one match process for each pair of cores given, pinned there with taskset, so that every
# game has two cores of its own (the new engine searches on both, the old one on its one thread);
# the slices' records are then joined into one report. The old engine is built from its commit's
# files once (scripts/old-engine.sh, into build/versus-<commit>, kept for the next run).
#   scripts/match-versus.sh [--base COMMIT] [--games N] [--time SECONDS] [--cores FIRST-LAST]
#                           [--threads T] [--plies K] [--seed S] [--out DIR]
# Defaults: cd55264, 200 games, 1 s a move, cores 4-13 (five slices), 2 threads, openings of 6
# random plies, seed 1, build/match-versus/ for each slice's report, log and records.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

base=cd55264
games=200
seconds=1
cores=4-13
threads=2
plies=6
seed=1
out=build/match-versus
while [ $# -gt 0 ]; do
    case "$1" in
    --base) base="$2"; shift 2 ;;
    --games) games="$2"; shift 2 ;;
    --time) seconds="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    --plies) plies="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "match-versus: unknown argument '$1'" >&2; exit 2 ;;
    esac
done
base="$(git rev-parse --short "$base")"
first_core="${cores%-*}"
last_core="${cores#*-}"
slices=$(((last_core - first_core + 1) / 2))
if [ "$slices" -lt 1 ]; then
    echo "match-versus: --cores needs two cores at least" >&2
    exit 2
fi

scripts/install-deps.sh native
old_engine="$(scripts/old-engine.sh "$base")"
echo "building today's match program" >&2
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j 2 --target vorela-match >/dev/null

match=build/native/bench/vorela-match
new="mestre,threads=$threads"
old="gtp:$old_engine --time $seconds"
options=(--games "$games" --time "$seconds" --plies "$plies" --seed "$seed")
mkdir -p "$out"
echo "Commit $(git rev-parse --short HEAD) against $base, $(date -u '+%Y-%m-%d %H:%M UTC'):" \
    "$slices slices on cores $cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
pids=()
for slice in $(seq 1 "$slices"); do
    pair="$((first_core + 2 * slice - 2)),$((first_core + 2 * slice - 1))"
    taskset -c "$pair" "$match" "${options[@]}" --slice "$slice/$slices" \
        --records "$out/slice-$slice.tsv" "$new" "$old" >"$out/slice-$slice.txt" \
        2>"$out/slice-$slice.log" &
    pids+=("$!")
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
echo "finished $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$status" -ne 0 ]; then
    echo "match-versus: a slice failed (its log is in $out)" >&2
    exit 1
fi
"$match" "${options[@]}" --combine "$new" "$old" "$out"/slice-*.tsv
