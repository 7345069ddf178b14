#!/usr/bin/env bash
# Installs what is missing, cross-builds Vorela.exe in Release and makes the release files in
# build/packages/: the installer Vorela-VERSION-win64-setup.exe, the portable
# Vorela-VERSION-win64.zip and SHA256SUMS (packaging/make-packages.sh).
# Arguments are passed on to CMake, e.g. -DVORELA_PUBLISHER="Ana e Bruno" or the credits' names.
# From the environment, not the command line or CMake's cache (the build passes it on to
# packaging/make-packages.sh):
#   VORELA_SIGN_PKCS12, VORELA_SIGN_PASSWORD_FILE   the maintainer's code-signing certificate and
#                                                   the file with its password: the release is
#                                                   signed (packaging/sign.sh)
#   VORELA_SIGN_TIMESTAMP_URL                       the timestamp server for the signatures
#   VORELA_RELEASE_URL                              the https folder the files are published in:
#                                                   the winget manifest is made too
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh cross package

# One build in build/package at a time: the window tests build their programs there too, and the
# test command runs both side by side.
mkdir -p build
exec 8>build/package.lock
flock 8
echo "== Release build of Vorela.exe"
cmake -S . -B build/package -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DVORELA_PACKAGE_DIR="$root/build/packages" "$@" >/dev/null
echo "== release files"
cmake --build build/package -j "$(nproc)" --target packages
ls -l build/packages/
