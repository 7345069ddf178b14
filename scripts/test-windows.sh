#!/usr/bin/env bash
# Tests the Windows program in a real window: cross-builds Vorela.exe, then plays it under Wine
# inside Xvfb (tests/e2e), and checks the resources built into it and the engine's console
# program, vorela-engine.exe, over its pipes. Under the machine's Wine (Debian 12's Wine 8: the
# reference pixels) and, at the same time, under Wine 10 in the Debian 13 root that
# scripts/debian13.sh makes once (the display scale virtualisation of newer Wine and Windows, a
# default prefix, the keyboard game, the UI Automation client).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
source scripts/stage-times.sh

# Each part waits for what it needs only: on a new machine the packages and the Debian 13 root
# may still be coming (scripts/test.sh installs them in the background).
scripts/install-deps.sh native cross

# The programs under test are those of the release (scripts/package.sh): the same folder,
# configured the same way, so that the release lane, which runs beside this one, finds them built
# (or builds them, and this lane finds them).
windows_build() {
    # One build in build/package at a time (scripts/package.sh takes the same lock).
    mkdir -p build
    exec 8>build/package.lock
    flock 8
    cmake -S . -B build/package -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DVORELA_PACKAGE_DIR="$root/build/packages" >/dev/null
    cmake --build build/package -j "$jobs" --target Vorela vorela-engine
}
vorela_stage "Windows build (the release's)" windows_build

scripts/install-deps.sh wine e2e locales debian13
tools() {
    cmake -S . -B build/e2e-native -DVORELA_E2E=ON -DVORELA_E2E_WINE10=ON -DVORELA_BUILD_BENCH=OFF \
        -DVORELA_EXE="$root/build/package/app/Vorela.exe" \
        -DVORELA_ENGINE_EXE="$root/build/package/engine/tools/vorela-engine.exe" >/dev/null
    cmake --build build/e2e-native -j "$jobs" \
        --target ExpectedPlay WindowProbe WindowDriver UiaProbe UiaListen
}
vorela_stage "the tests' own programs" tools

# Should a test be killed, no Wine process of a test prefix may outlive the run; each Wine ends
# its own prefixes' processes.
e2e_dir="$root/build/e2e-native/tests/e2e"
end_wine() {
    local p
    for p in "$e2e_dir"/wine-prefix*; do
        [ -d "$p" ] && { WINEPREFIX="$p" wineserver -k >/dev/null 2>&1 || true; }
    done
    bash scripts/debian13.sh run -- sh -c 'for p in "$1"/wine10-prefix*; do
        [ -d "$p" ] && WINEPREFIX="$p" wineserver -k; done' sh "$e2e_dir" >/dev/null 2>&1 || true
}
vorela_at_exit end_wine
# A Wine whose label matches no test (left unconfigured) fails the stage instead of passing empty.
for label in e2e e2e-wine10; do
    ctest --test-dir build/e2e-native -N -L "^$label\$" | grep -q '^Total Tests: [1-9]' || {
        echo "test-windows: no tests labelled $label" >&2
        exit 1
    }
done
# Both Wines in one run: each prefix takes one test at a time (CTest's resource locks), so the
# long scenarios of Wine 8 and Wine 10 run side by side, each on its own display and prefixes.
# VORELA_E2E_JOBS sets how many tests run at once.
vorela_stage "tests in a real window under Wine 8 and Wine 10 (Debian 13 root)" \
    ctest --test-dir build/e2e-native -L '^e2e(-wine10)?$' --no-tests=error --output-on-failure \
    -j "${VORELA_E2E_JOBS:-3}"
echo "Screenshots: $e2e_dir/screenshots"
