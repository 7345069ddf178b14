#!/usr/bin/env bash
# Trains the learned evaluation from nothing but self-play: builds vorela-train (engine/training/)
# if it is missing or out of date, runs it, and writes the weights file with its report beside it
# (the seed, the data's size, the commit, the time, the fit's held-out error and the file's
# SHA-256, which the build checks the file against).
#   scripts/train.sh [--seed N] [--games N] [--out FILE] [any other vorela-train option]
# --out defaults to engine/weights/evaluation.bin, the file built into the program; the report is
# the same name ending in .txt. The same seed and options give the same bytes. One thread.
#
#   scripts/train.sh --probcut [--seed N] [--games N] [--positions N] [--max-depth N] [--threads N]
# fits Multi-ProbCut's table instead, into engine/weights/probcut.txt (--out to change it), the
# seed, the data's size and the commit in its first lines; the same seed and sizes give the same
# file, whatever the threads (default 2).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

seed=1
games=100000
out=engine/weights/evaluation.bin
probcut=0
options=()
while [ $# -gt 0 ]; do
    case "$1" in
    --probcut) probcut=1; shift ;;
    --seed) seed="$2"; shift 2 ;;
    --games) games="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --*) options+=("$1" "$2"); shift 2 ;;
    *) echo "usage: scripts/train.sh [--seed N] [--games N] [--out FILE] [vorela-train options]" >&2
       exit 2 ;;
    esac
done
report="${out%.bin}.txt"
if [ "$probcut" = 1 ]; then
    [ "$out" = engine/weights/evaluation.bin ] && out=engine/weights/probcut.txt
    [ "$games" = 100000 ] && games=3000
fi

build=build/train
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORELA_BUILD_TESTS=OFF \
    -DVORELA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target vorela-train -j 2

commit="$(git rev-parse HEAD)"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    commit="$commit with uncommitted changes"
fi
if [ "$probcut" = 1 ]; then
    "$build/engine/training/vorela-train" --probcut --seed "$seed" --games "$games" \
        --out "$out.new" --commit "$commit" --threads 2 "${options[@]}"
    mv "$out.new" "$out"
    echo "wrote $out"
    exit 0
fi
"$build/engine/training/vorela-train" --seed "$seed" --games "$games" --out "$out.new" \
    --report "$report.new" --commit "$commit" "${options[@]}"
echo "sha256: $(sha256sum "$out.new" | cut -d' ' -f1)" >>"$report.new"
mv "$out.new" "$out"
mv "$report.new" "$report"
echo "wrote $out and $report"
