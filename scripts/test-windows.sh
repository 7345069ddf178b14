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
source scripts/stage-times.sh

scripts/install-deps.sh native cross wine e2e locales debian13

windows_build() {
    cmake -S . -B build/e2e-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
    cmake --build build/e2e-windows -j "$jobs"
}
vorela_stage "Windows build" windows_build

tools() {
    cmake -S . -B build/e2e-native -DVORELA_E2E=ON -DVORELA_E2E_WINE10=ON -DVORELA_BUILD_BENCH=OFF \
        -DVORELA_EXE="$root/build/e2e-windows/app/Vorela.exe" \
        -DVORELA_ENGINE_EXE="$root/build/e2e-windows/engine/tools/vorela-engine.exe" >/dev/null
    cmake --build build/e2e-native -j "$jobs" \
        --target ExpectedPlay WindowProbe WindowDriver UiaProbe UiaListen
}
vorela_stage "the tests' own programs" tools

# Should a test be killed, no Wine process of a test prefix may outlive the run; each Wine ends
# its own prefixes' processes.
e2e_dir="$root/build/e2e-native/tests/e2e"
end_wine() {
    WINEPREFIX="$e2e_dir/wine-prefix" wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX="$e2e_dir/wine-prefix-console" wineserver -k >/dev/null 2>&1 || true
    bash scripts/debian13.sh run -- sh -c 'for p in "$1"/wine10-prefix*; do
        [ -d "$p" ] && WINEPREFIX="$p" wineserver -k; done' sh "$e2e_dir" >/dev/null 2>&1 || true
}
vorela_at_exit end_wine
# --no-tests=error: a label that matches no test (a stage left unconfigured) fails the stage
# instead of passing it empty.
vorela_stage "tests in a real window under Wine 8" \
    ctest --test-dir build/e2e-native -L '^e2e$' --no-tests=error --output-on-failure -j 2
vorela_stage "tests in a real window under Wine 10 (Debian 13 root)" \
    ctest --test-dir build/e2e-native -L '^e2e-wine10$' --no-tests=error --output-on-failure -j 2
echo "Screenshots: $e2e_dir/screenshots"
