#!/usr/bin/env bash
# The sanitizer stage of the tests: every native test (rules, search, window handlers, window soak,
# fuzz corpus) built with clang under AddressSanitizer and UndefinedBehaviorSanitizer, any report
# fatal; then a short run of the fuzzer on the game window, from a build of its own (the fuzzer's
# coverage counters would slow the tests down). scripts/test.sh runs it.
#
#   VORELA_FUZZ_SECONDS   length of the fuzzer run (default 30; 0 skips it)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
checked=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVORELA_SANITIZE=ON
    -DVORELA_BUILD_BENCH=OFF)

scripts/install-deps.sh native sanitize
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "== sanitizer build (clang, ASan + UBSan) and native tests"
cmake -S . -B build/sanitize "${checked[@]}" >/dev/null
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

seconds="${VORELA_FUZZ_SECONDS:-30}"
if [ "$seconds" -gt 0 ]; then
    echo "== fuzzing the game window for $seconds s"
    cmake -S . -B build/fuzz "${checked[@]}" -DVORELA_FUZZ=ON >/dev/null
    cmake --build build/fuzz -j "$jobs" --target fuzz_events
    mkdir -p build/fuzz/corpus
    build/fuzz/tests/fuzz/fuzz_events -max_total_time="$seconds" -max_len=1024 \
        -print_final_stats=1 -artifact_prefix=build/fuzz/ build/fuzz/corpus tests/fuzz/corpus
fi
