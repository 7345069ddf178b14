#!/usr/bin/env bash
# Fuzzes one target with libFuzzer under ASan and UBSan (tests/fuzz):
#   events          the game window: the fuzzer's bytes become clicks, menu commands, keys and
#                   repaints (tests/soak/Input.h), and every check of the window soak is an
#                   assertion (the default)
#   gtp             the engine's GTP session: lines of commands, every answer checked for its
#                   framing
#   position_line   the position lines of vorela-engine --solve
#   game_text       what a player pastes or opens: transcripts, board lines, game files
#
#   scripts/fuzz.sh [TARGET] [SECONDS [LIBFUZZER FLAGS...]]   default: one hour, one worker a core
#
# The corpus grows in build/fuzz/corpus-fuzz_TARGET, started from the target's seeds in tests/fuzz.
# A failing input is written to build/fuzz/fuzz_TARGET-crash-* (or leak-*, timeout-*); replay it
# with
#   build/fuzz/tests/fuzz/fuzz_TARGET FILE            (or any build's fuzz_TARGET_replay FILE)
# and, once the fault is fixed, add it to the target's seeds, which the test command replays.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
build=build/fuzz

target=events
case "${1:-}" in events | gtp | position_line | game_text) target="$1"; shift ;; esac
seconds="${1:-3600}"
shift || true
case "$target" in
events) seeds=tests/fuzz/corpus; flags=(-max_len=1024) ;;
gtp) seeds=tests/fuzz/corpus-gtp; flags=(-max_len=1024 -dict=tests/fuzz/gtp.dict) ;;
position_line) seeds=tests/fuzz/corpus-position-line; flags=(-max_len=200) ;;
game_text) seeds=tests/fuzz/corpus-game-text; flags=(-max_len=600) ;;
esac
name="fuzz_$target"

scripts/install-deps.sh native sanitize
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVORELA_SANITIZE=ON -DVORELA_FUZZ=ON -DVORELA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "$name"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
corpus="$build/corpus-$name"
mkdir -p "$corpus"
fork=()
[ "$jobs" -gt 1 ] && fork=(-fork="$jobs")
"$build/tests/fuzz/$name" -max_total_time="$seconds" "${flags[@]}" -print_final_stats=1 \
    -artifact_prefix="$build/$name-" "${fork[@]}" "$@" "$corpus" "$seeds"
