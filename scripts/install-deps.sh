#!/usr/bin/env bash
# Installs the Debian packages that a part of the build needs, only those missing.
# Usage: scripts/install-deps.sh GROUP...
#   native    the native build: the game, its unit tests and benchmarks
#   cross     the MinGW-w64 cross-build of Vorela.exe
#   wine      running Vorela.exe under Wine
#   e2e       the tests in a real window: Xvfb, xdotool, screenshots; the tests' YAML reader
#   sanitize  clang with its sanitizer and fuzzer run-time
#   msvc      clang-cl, lld-link and llvm-rc, for the check of the Visual Studio build settings
#   format    clang-format, for the formatting check
#   package   NSIS and zip, for the installer and the portable zip of a release; osslsigncode and
#             openssl, for signing it with the maintainer's certificate
#   locales   the system locales that the tests in a real window run Wine under (Russian, Greek,
#             Japanese, in UTF-8), generated if missing
#   debian13  debootstrap, then the Debian 13 root with Wine 10 and MinGW-w64 12 that the tests
#             under Wine 10 run in (scripts/debian13.sh ensure), made once
set -euo pipefail

packages=()
for group in "$@"; do
    case "$group" in
    native) packages+=(cmake make g++ googletest libgtest-dev libbenchmark-dev) ;;
    cross) packages+=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64) ;;
    wine) packages+=(wine wine64 fonts-wine x11-utils) ;;
    e2e) packages+=(xvfb xdotool x11-utils imagemagick python3 python3-yaml) ;;
    sanitize) packages+=(clang libclang-rt-dev) ;;
    msvc) packages+=(cmake ninja-build clang-tools lld llvm mingw-w64-x86-64-dev python3) ;;
    format) packages+=(clang-format) ;;
    package) packages+=(nsis zip osslsigncode openssl) ;;
    locales) packages+=(locales) ;;
    debian13) packages+=(debootstrap) ;;
    *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
    esac
done

# One install at a time: scripts/test.sh installs the later stages' packages in the background
# while the first stages run, and a stage that needs them waits here until they are in.
exec 9>"${TMPDIR:-/tmp}/vorela-install-deps.lock"
flock 9

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Runs a command as root, with the variables given before it (NAME=VALUE): sudo clears the
# caller's environment, so whatever the command must see is passed through env, after sudo.
as_root=(env)
[ "$(id -u)" -eq 0 ] || as_root=(sudo env)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    # Wait for another install (a second script of ours, or the system's) rather than fail on
    # its lock.
    lock=(-o DPkg::Lock::Timeout=900)
    "${as_root[@]}" apt-get "${lock[@]}" update -q
    "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y -q "${missing[@]}"
fi

# Wine takes the system's code page from the Unix locale: ru_RU.UTF-8 gives 1251, el_GR.UTF-8
# 1253, ja_JP.UTF-8 932.
for group in "$@"; do
    [ "$group" = locales ] || continue
    for name in ru_RU el_GR ja_JP; do
        locale -a 2>/dev/null | grep -qix "$name.utf8" && continue
        echo "Generating the locale $name.UTF-8"
        "${as_root[@]}" localedef -i "$name" -f UTF-8 "$name.UTF-8"
    done
done

# The root has a lock of its own (scripts/debian13.sh): the packages' one is let go of here.
exec 9>&-

# The Debian 13 root, once its maker is installed, where the caller's settings put it.
root_settings=()
for name in VORELA_DEBIAN13_ROOT VORELA_DEBIAN13_MIRROR; do
    [ -n "${!name:-}" ] && root_settings+=("$name=${!name}")
done
for group in "$@"; do
    [ "$group" = debian13 ] || continue
    "${as_root[@]}" "${root_settings[@]}" bash "$(dirname "$0")/debian13.sh" ensure
done
