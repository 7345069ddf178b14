#!/usr/bin/env bash
# Installs what is missing and runs every test: the native unit tests of the game and the
# window handlers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs="$(nproc)"

scripts/install-deps.sh native

echo "== native build and unit tests"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j "$jobs"
ctest --test-dir build/native --output-on-failure -j "$jobs"

# Further stages, each in its own script: the sanitizer build of the native tests and the
# Windows program tested in a real window under Wine.
for stage in scripts/test-sanitize.sh scripts/test-windows.sh; do
    if [ -f "$stage" ]; then
        bash "$stage"
    fi
done
