#!/usr/bin/env bash
# Fuzzes the game window with libFuzzer under ASan and UBSan: the fuzzer's bytes become clicks,
# menu commands, keys and repaints (tests/soak/Input.h), and every check of the window soak is an
# assertion.
#
#   scripts/fuzz.sh [SECONDS [LIBFUZZER FLAGS...]]      default: one hour, one worker per core
#
# The corpus grows in build/fuzz/corpus, started from tests/fuzz/corpus. A failing input is
# written to build/fuzz/crash-* (or leak-*, timeout-*); replay it with
#   build/fuzz/tests/fuzz/fuzz_events FILE                (or any build's fuzz_events_replay FILE)
# and, once the fault is fixed, add it to tests/fuzz/corpus, which the test command replays.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
build=build/fuzz
seconds="${1:-3600}"
shift || true

scripts/install-deps.sh native sanitize
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVORELA_SANITIZE=ON -DVORELA_FUZZ=ON -DVORELA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_events

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
corpus="$build/corpus"
mkdir -p "$corpus"
fork=()
[ "$jobs" -gt 1 ] && fork=(-fork="$jobs")
"$build/tests/fuzz/fuzz_events" -max_total_time="$seconds" -max_len=1024 -print_final_stats=1 \
    -artifact_prefix="$build/" "${fork[@]}" "$@" "$corpus" tests/fuzz/corpus
