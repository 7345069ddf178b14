#!/usr/bin/env bash
# Installs what is missing, cross-builds Vorela.exe in Release and makes the release files in
# build/packages/: the installer Vorela-VERSION-win64-setup.exe, the portable
# Vorela-VERSION-win64.zip and SHA256SUMS (packaging/make-packages.sh).
# Arguments are passed on to CMake, e.g. -DVORELA_PUBLISHER="Ana e Bruno" or the credits' names.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh cross package

echo "== Release build of Vorela.exe"
cmake -S . -B build/package -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DVORELA_PACKAGE_DIR="$root/build/packages" "$@" >/dev/null
echo "== release files"
cmake --build build/package -j "$(nproc)" --target packages
ls -l build/packages/
