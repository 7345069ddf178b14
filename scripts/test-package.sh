#!/usr/bin/env bash
# Tests the release files as a player uses them: makes them (scripts/package.sh), then checks the
# checksums and the zip, installs, plays, installs again and uninstalls under Wine inside Xvfb (also
# with the game open, a file held open, a write that fails, by the wizards' keys, and into folders
# in several spellings, outside Program Files and beside an install), and starts the
# zip's game from a folder with spaces and accents in its path (tests/package); then
# makes the release of the last commit again from a checkout with CRLF line ends and from a plain
# one, and compares them (scripts/test-release-checkout.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"
source scripts/stage-times.sh

scripts/install-deps.sh native cross wine e2e package

vorela_stage "release build" bash scripts/package.sh

tools() {
    cmake -S . -B build/package-tests -DVORELA_E2E=ON -DVORELA_PACKAGE_TESTS=ON \
        -DVORELA_BUILD_BENCH=OFF -DVORELA_PACKAGE_DIR="$root/build/packages" >/dev/null
    cmake --build build/package-tests -j "$jobs" --target WindowProbe
}
vorela_stage "the tests' own programs" tools

# Should a test be killed, no Wine process of the test prefixes may outlive the run.
prefix="$root/build/package-tests/tests/package/wine-prefix"
vorela_at_exit 'for p in "$prefix" "$prefix-2"; do WINEPREFIX="$p" wineserver -k >/dev/null 2>&1 || true; done'
vorela_stage "tests of the release files under Wine" \
    ctest --test-dir build/package-tests -L package --output-on-failure -j 2

vorela_stage "the release from a CRLF checkout and a plain one" bash scripts/test-release-checkout.sh
