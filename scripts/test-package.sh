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

scripts/install-deps.sh native cross wine e2e package

bash scripts/package.sh

echo "== tests of the release files under Wine"
cmake -S . -B build/package-tests -DVORELA_E2E=ON -DVORELA_PACKAGE_TESTS=ON \
    -DVORELA_BUILD_BENCH=OFF -DVORELA_PACKAGE_DIR="$root/build/packages" >/dev/null
cmake --build build/package-tests -j "$jobs" --target WindowProbe

# Should a test be killed, no Wine process of the test prefixes may outlive the run.
prefix="$root/build/package-tests/tests/package/wine-prefix"
trap 'for p in "$prefix" "$prefix-2"; do WINEPREFIX="$p" wineserver -k >/dev/null 2>&1 || true; done' EXIT
ctest --test-dir build/package-tests -L package --output-on-failure -j 2

bash scripts/test-release-checkout.sh
