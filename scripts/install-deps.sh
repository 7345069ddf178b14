#!/usr/bin/env bash
# Installs the Debian packages that a part of the build needs, only those missing.
# Usage: scripts/install-deps.sh GROUP...   groups: build, windows, e2e, sanitize
set -euo pipefail

packages=()
for group in "$@"; do
    case "$group" in
    build) packages+=(cmake make g++ googletest libgtest-dev libbenchmark-dev clang-format) ;;
    windows) packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 fonts-wine x11-utils) ;;
    e2e) packages+=(xvfb xdotool x11-utils imagemagick python3) ;;
    sanitize) packages+=(clang libclang-rt-14-dev) ;;
    *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
