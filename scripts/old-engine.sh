#!/usr/bin/env bash
# The engine program of an earlier commit, for the benchmarks that measure today's beside it:
# built from the commit's files (git archive) into build/versus-<commit>, once, and kept for the
# next run. Prints the program's path.
#   scripts/old-engine.sh COMMIT
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

base="$(git rev-parse --short "$1")"
old_build="$root/build/versus-$base"
if [ ! -x "$old_build/engine/tools/vorela-engine" ]; then
    tree="$(mktemp -d)"
    trap 'rm -rf "$tree"' EXIT
    echo "building the engine of $base" >&2
    git archive "$base" | tar -x -C "$tree"
    rm -rf "$old_build"
    cmake -S "$tree" -B "$old_build" -DCMAKE_BUILD_TYPE=Release -DVORELA_BUILD_TESTS=OFF \
        -DVORELA_BUILD_BENCH=OFF >/dev/null
    # Two jobs at most: the machine's cores are shared.
    cmake --build "$old_build" -j 2 --target vorela-engine >/dev/null
fi
echo "$old_build/engine/tools/vorela-engine"
