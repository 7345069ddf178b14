#!/usr/bin/env bash
# The sanitizer stage of the tests: every native test (rules, search, window handlers, window soak,
# fuzz corpus) built with clang under AddressSanitizer and UndefinedBehaviorSanitizer, any report
# fatal; then a short run of the fuzzer on the game window. scripts/test.sh runs it.
#
#   VORELA_FUZZ_SECONDS   length of the fuzzer run (default 30; 0 skips it)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
build=build/sanitize

scripts/install-deps.sh build sanitize

echo "== sanitizer build (clang, ASan + UBSan) and native tests"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVORELA_SANITIZE=ON -DVORELA_FUZZ=ON -DVORELA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

seconds="${VORELA_FUZZ_SECONDS:-30}"
if [ "$seconds" -gt 0 ]; then
    echo "== fuzzing the game window for $seconds s"
    corpus="$build/fuzz-corpus"
    mkdir -p "$corpus"
    "$build/tests/fuzz/fuzz_events" -max_total_time="$seconds" -max_len=1024 -print_final_stats=1 \
        -artifact_prefix="$build/" "$corpus" tests/fuzz/corpus
fi
