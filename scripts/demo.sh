#!/usr/bin/env bash
# Plays a demo game of the Windows program in a virtual X server (Xvfb) and writes screenshots:
# for machines without a display. Usage: scripts/demo.sh [PATH/TO/Vorela.exe]
# Without an argument it cross-builds the program into build/windows first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh cross wine e2e

exe="${1:-}"
if [ -z "$exe" ]; then
    cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
    cmake --build build/windows -j "$(nproc)"
    exe=build/windows/app/Vorela.exe
fi
exe="$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"

demo="$root/build/e2e-demo"
mkdir -p "$demo/screenshots"
rm -f "$demo"/screenshots/demo-*.png
x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -static -o "$demo/WindowProbe.exe" \
    tests/e2e/WindowProbe.cpp -luser32

source scripts/wine-env.sh
vorela_wine_prefix "$demo/wine-prefix" desktop
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

echo "Playing a demo game in a virtual X server (red: a scripted player; blue: the computer)."
python3 tests/e2e/demo.py "$exe" "$demo/WindowProbe.exe" "$WINEPREFIX" "$demo/screenshots"
