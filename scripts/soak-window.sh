#!/usr/bin/env bash
# The long run of the game in a real window: Vorela.exe under Wine in Xvfb, driven from outside by
# tests/e2e/WindowDriver.exe through its real message loop, with every move checked against the
# game's own rules (boxes, the board on the screen, the labels). Stops at the first difference
# with the input number, the expected and the shown board and the last inputs; the same seed
# reproduces it. Prints the figures: games, inputs, paints, boxes, time, the game's memory.
#
#   scripts/soak-window.sh [GAMES [SEED]]            whole games, the six settings in turn
#   scripts/soak-window.sh latency [CLICKS [SEED]]   click-to-picture latency per setting
#
# Defaults: 300 games (some 16 minutes on two cores), or 200 timed clicks per setting; seed 1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"

mode=soak
count=300
if [ "${1:-}" = latency ]; then
    mode=latency
    count=200
    shift
fi
count="${1:-$count}"
seed="${2:-1}"

scripts/install-deps.sh native cross wine e2e

echo "== Windows build"
cmake -S . -B build/e2e-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build/e2e-windows -j "$jobs"
cmake -S . -B build/e2e-native -DVORELA_E2E=ON -DVORELA_BUILD_BENCH=OFF \
    -DVORELA_EXE="$root/build/e2e-windows/app/Vorela.exe" >/dev/null
cmake --build build/e2e-native -j "$jobs" --target WindowProbe WindowDriver

e2e="$root/build/e2e-native/tests/e2e"
# shellcheck source=wine-env.sh
source scripts/wine-env.sh
vorela_wine_prefix "$e2e/wine-prefix" desktop
trap 'WINEPREFIX="$e2e/wine-prefix" wineserver -k >/dev/null 2>&1 || true' EXIT

echo "== $mode in a real window under Wine"
VORELA_EXE="$root/build/e2e-windows/app/Vorela.exe" VORELA_PROBE="$e2e/WindowProbe.exe" \
    VORELA_DRIVER="$e2e/WindowDriver.exe" VORELA_E2E_PREFIX="$e2e/wine-prefix" \
    VORELA_E2E_SHOTS="$e2e/screenshots" \
    python3 tests/e2e/soak_window.py "$mode" "$count" "$seed"
