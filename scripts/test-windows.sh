#!/usr/bin/env bash
# Tests the Windows program in a real window: cross-builds Vorela.exe, then plays it under Wine
# inside Xvfb (tests/e2e), and checks the resources built into it and the engine's console
# program, vorela-engine.exe, over its pipes. First under the machine's Wine (Debian 12's Wine 8:
# the reference pixels), then under Wine 10 in the Debian 13 root that scripts/debian13.sh makes
# once (the display scale virtualisation of newer Wine and Windows, a default prefix, the keyboard
# game, the UI Automation client).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"

scripts/install-deps.sh native cross wine e2e locales debian13

echo "== Windows build"
cmake -S . -B build/e2e-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build/e2e-windows -j "$jobs"

echo "== tests in a real window under Wine"
cmake -S . -B build/e2e-native -DVORELA_E2E=ON -DVORELA_E2E_WINE10=ON -DVORELA_BUILD_BENCH=OFF \
    -DVORELA_EXE="$root/build/e2e-windows/app/Vorela.exe" \
    -DVORELA_ENGINE_EXE="$root/build/e2e-windows/engine/tools/vorela-engine.exe" >/dev/null
cmake --build build/e2e-native -j "$jobs" --target ExpectedPlay WindowProbe WindowDriver UiaProbe UiaListen

# Should a test be killed, no Wine process of a test prefix may outlive the run; each Wine ends
# its own prefixes' processes.
e2e_dir="$root/build/e2e-native/tests/e2e"
end_wine() {
    WINEPREFIX="$e2e_dir/wine-prefix" wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX="$e2e_dir/wine-prefix-console" wineserver -k >/dev/null 2>&1 || true
    bash scripts/debian13.sh run -- sh -c 'for p in "$1"/wine10-prefix*; do
        [ -d "$p" ] && WINEPREFIX="$p" wineserver -k; done' sh "$e2e_dir" >/dev/null 2>&1 || true
}
trap end_wine EXIT
# --no-tests=error: a label that matches no test (a stage left unconfigured) fails the stage
# instead of passing it empty.
start=$(date +%s)
ctest --test-dir build/e2e-native -L '^e2e$' --no-tests=error --output-on-failure -j 2
echo "tests under Wine 8 in $(($(date +%s) - start)) s"

echo "== tests in a real window under Wine 10 (Debian 13 root)"
start=$(date +%s)
ctest --test-dir build/e2e-native -L '^e2e-wine10$' --no-tests=error --output-on-failure -j 2
echo "tests under Wine 10 in $(($(date +%s) - start)) s"
echo "Screenshots: $e2e_dir/screenshots"
