#!/usr/bin/env bash
# The long soak of the game window, on the headless back end: random input (clicks anywhere, menu
# commands, the system menu, Enter, Escape, the close box, repaints) with every invariant checked
# after each input, then whole games of self-play at the six settings. Prints progress and the
# figures; the exit status is 1 if any check failed.
#
#   scripts/soak.sh [INPUTS [GAMES [SEED]]]
#
# Defaults: 10000000 inputs, 100000 games, seed 1 (also from VORELA_SOAK_INPUTS, VORELA_SOAK_GAMES,
# VORELA_SOAK_SEED). A Release build takes some 14 minutes per 10 million inputs and 4 per 100000
# games on one core. VORELA_SOAK_SANITIZE=1 builds it with clang under ASan and UBSan instead
# (about 20 times slower: ask for fewer inputs).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"

inputs="${1:-${VORELA_SOAK_INPUTS:-10000000}}"
games="${2:-${VORELA_SOAK_GAMES:-100000}}"
seed="${3:-${VORELA_SOAK_SEED:-1}}"

if [ "${VORELA_SOAK_SANITIZE:-0}" = 1 ]; then
    scripts/install-deps.sh native sanitize
    build=build/soak-sanitize
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DVORELA_SANITIZE=ON -DVORELA_BUILD_BENCH=OFF >/dev/null
    export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
    scripts/install-deps.sh native
    build=build/soak
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORELA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target vorela_soak
"$build/tests/soak/vorela_soak" --inputs "$inputs" --games "$games" --seed "$seed"
