#!/usr/bin/env bash
# The sanitizer stage of the tests: every native test (rules, search, window handlers, window soak,
# fuzz corpus) built with clang under AddressSanitizer and UndefinedBehaviorSanitizer, any report
# fatal; the engine's tests that run threads (its shared table, the parallel search and solver,
# the fits) under ThreadSanitizer; then short runs of the fuzzers, from a build of their own (the
# fuzzer's coverage counters would slow the tests down): the game window, the engine's GTP session,
# the position lines of vorela-engine --solve and the games players paste or open, the window's
# beside the others, each on a core. scripts/test.sh runs it.
#
#   VORELA_FUZZ_SECONDS          length of the game window's fuzzer run (default 30; 0 skips every
#                                fuzzer run)
#   VORELA_FUZZ_ENGINE_SECONDS   length of each of the other fuzzer runs (default 10)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
checked=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVORELA_SANITIZE=ON
    -DVORELA_BUILD_BENCH=OFF)

source scripts/stage-times.sh

scripts/install-deps.sh native sanitize
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1"

sanitizer_build() {
    cmake -S . -B build/sanitize "${checked[@]}" >/dev/null
    cmake --build build/sanitize -j "$jobs"
}
vorela_stage "sanitizer build (clang, ASan + UBSan)" sanitizer_build
vorela_stage "native tests under the sanitizers" \
    ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

# The engine's threads: its own test program alone, built beside the other.
thread_build() {
    cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DVORELA_SANITIZE_THREAD=ON -DVORELA_BUILD_BENCH=OFF >/dev/null
    cmake --build build/tsan -j "$jobs" --target engine_tests
}
vorela_stage "engine build (clang, ThreadSanitizer)" thread_build
thread_tests() {
    local tests=build/tsan/tests/engine/engine_tests
    local filter='TranspositionTable.*:Search.*:ProbCut.Fit*:Gtp.*:Endgame.Threads*:Endgame.OneThread*'
    # A filter that a renamed test no longer matches would pass with nothing run.
    "$tests" --gtest_list_tests --gtest_filter="$filter" | grep -q '^  ' || {
        echo "test-sanitize: no engine test matches $filter" >&2
        return 1
    }
    "$tests" --gtest_filter="$filter"
}
vorela_stage "the engine's threads under ThreadSanitizer" thread_tests

seconds="${VORELA_FUZZ_SECONDS:-30}"
engine_seconds="${VORELA_FUZZ_ENGINE_SECONDS:-10}"
if [ "$seconds" -gt 0 ]; then
    fuzzer_build() {
        cmake -S . -B build/fuzz "${checked[@]}" -DVORELA_FUZZ=ON >/dev/null
        cmake --build build/fuzz -j "$jobs" --target fuzz_events fuzz_gtp fuzz_position_line \
            fuzz_game_text
    }
    vorela_stage "fuzzer build" fuzzer_build
    # name, seconds, corpus, further libFuzzer flags; its output goes to build/fuzz/NAME.log,
    # printed when it ends.
    fuzz() {
        local name="$1" length="$2" corpus="$3" status=0
        shift 3
        mkdir -p "build/fuzz/corpus-$name"
        "build/fuzz/tests/fuzz/$name" -max_total_time="$length" -print_final_stats=1 \
            -artifact_prefix="build/fuzz/$name-" "$@" "build/fuzz/corpus-$name" "$corpus" \
            >"build/fuzz/$name.log" 2>&1 || status=$?
        echo "== fuzzing $name for $length s"
        cat "build/fuzz/$name.log"
        return "$status"
    }
    # A fuzzer runs on one core: the window's beside the other three (the texts: the engine's
    # GTP session and position lines, the games players paste or open), one after the other.
    text_fuzzers() {
        fuzz fuzz_gtp "$engine_seconds" tests/fuzz/corpus-gtp -max_len=1024 \
            -dict=tests/fuzz/gtp.dict &&
            fuzz fuzz_position_line "$engine_seconds" tests/fuzz/corpus-position-line -max_len=200 &&
            fuzz fuzz_game_text "$engine_seconds" tests/fuzz/corpus-game-text -max_len=600
    }
    fuzzers() {
        local window=0 texts=0 window_job
        fuzz fuzz_events "$seconds" tests/fuzz/corpus -max_len=1024 &
        window_job=$!
        text_fuzzers || texts=$?
        wait "$window_job" || window=$?
        [ "$window" -eq 0 ] && [ "$texts" -eq 0 ]
    }
    vorela_stage "fuzzers" fuzzers
fi
