#!/usr/bin/env bash
# Tests the Windows program in a real window: cross-builds Vorela.exe, then plays it under Wine
# inside Xvfb (tests/e2e), and checks the resources built into it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"

scripts/install-deps.sh native cross wine e2e locales

echo "== Windows build"
cmake -S . -B build/e2e-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build/e2e-windows -j "$jobs"

echo "== tests in a real window under Wine"
cmake -S . -B build/e2e-native -DVORELA_E2E=ON -DVORELA_BUILD_BENCH=OFF \
    -DVORELA_EXE="$root/build/e2e-windows/app/Vorela.exe" >/dev/null
cmake --build build/e2e-native -j "$jobs" --target ExpectedPlay WindowProbe WindowDriver

# Should a test be killed, no Wine process of the test prefix may outlive the run.
trap 'WINEPREFIX="$root/build/e2e-native/tests/e2e/wine-prefix" wineserver -k >/dev/null 2>&1 || true' EXIT
ctest --test-dir build/e2e-native -L e2e --output-on-failure -j 2
echo "Screenshots: $root/build/e2e-native/tests/e2e/screenshots"
