#!/usr/bin/env bash
# Installs the Debian packages that a part of the build needs, only those missing.
# Usage: scripts/install-deps.sh GROUP... [-- GROUP...]...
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
# Groups separated by -- are installed one batch after the other, so that what is needed first
# comes in first. The root is made beside the installs: its maker first, on its own, then the root
# in the background while the machine's packages install (it takes no lock of theirs:
# scripts/debian13.sh has its own); the script ends when the root is there too.
set -euo pipefail

# Each batch's packages, one line each, as words.
batches=()
batch=()
make_root=0
for group in "$@" --; do
    case "$group" in
    --)
        [ ${#batch[@]} -eq 0 ] || batches+=("${batch[*]}")
        batch=()
        ;;
    native) batch+=(cmake make g++ googletest libgtest-dev libbenchmark-dev) ;;
    cross) batch+=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64) ;;
    wine) batch+=(wine wine64 fonts-wine x11-utils) ;;
    e2e) batch+=(xvfb xdotool x11-utils imagemagick python3 python3-yaml) ;;
    sanitize) batch+=(clang libclang-rt-dev) ;;
    msvc) batch+=(cmake ninja-build clang-tools lld llvm mingw-w64-x86-64-dev python3) ;;
    format) batch+=(clang-format) ;;
    package) batch+=(nsis zip osslsigncode openssl) ;;
    locales) batch+=(locales) ;;
    debian13) make_root=1 ;;
    *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
    esac
done

# One install at a time: scripts/test.sh installs the later stages' packages in the background
# while the first stages run, and a stage that needs some of them waits here until that batch is
# in. The lock is held for one batch only, so a caller whose packages are all there goes on at
# once, whatever else is still being installed.
exec 9>"${TMPDIR:-/tmp}/vorela-install-deps.lock"

# Runs a command as root, with the variables given before it (NAME=VALUE): sudo clears the
# caller's environment, so whatever the command must see is passed through env, after sudo.
as_root=(env)
[ "$(id -u)" -eq 0 ] || as_root=(sudo env)

updated=0
missing=()
# The packages given that are not installed, into `missing`.
find_missing() {
    local p
    missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
}

# Installs those of the packages given that are missing, under the lock; another install of ours
# may have brought them in while this one waited for it.
install() {
    find_missing "$@"
    [ ${#missing[@]} -gt 0 ] || return 0
    flock 9
    find_missing "$@"
    if [ ${#missing[@]} -eq 0 ]; then
        flock -u 9
        return 0
    fi
    echo "Installing: ${missing[*]}"
    # Wait for another install (a second script of ours, or the system's) rather than fail on
    # its lock.
    local lock=(-o DPkg::Lock::Timeout=900)
    [ "$updated" -eq 1 ] || "${as_root[@]}" apt-get "${lock[@]}" update -q
    updated=1
    "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y -q \
        "${missing[@]}"
    flock -u 9
}

# The root, where the caller's settings put it; its status is this script's, and it is waited
# for also when an install fails, so that its maker never outlives the script.
root_maker=
root_made() {
    [ -n "$root_maker" ] || return 0
    local status=0
    wait "$root_maker" || status=$?
    root_maker=
    return "$status"
}
trap 'root_made || true' EXIT
if [ "$make_root" -eq 1 ]; then
    install debootstrap
    root_settings=()
    for name in VORELA_DEBIAN13_ROOT VORELA_DEBIAN13_MIRROR; do
        [ -n "${!name:-}" ] && root_settings+=("$name=${!name}")
    done
    (
        exec 9>&-
        "${as_root[@]}" "${root_settings[@]}" bash "$(dirname "$0")/debian13.sh" ensure
    ) &
    root_maker=$!
fi

for batch in "${batches[@]}"; do
    # shellcheck disable=SC2086 # a batch is a list of words
    install $batch
done

# Wine takes the system's code page from the Unix locale: ru_RU.UTF-8 gives 1251, el_GR.UTF-8
# 1253, ja_JP.UTF-8 932.
for group in "$@"; do
    [ "$group" = locales ] || continue
    for name in ru_RU el_GR ja_JP; do
        locale -a 2>/dev/null | grep -qix "$name.utf8" && continue
        flock 9
        if ! locale -a 2>/dev/null | grep -qix "$name.utf8"; then
            echo "Generating the locale $name.UTF-8"
            "${as_root[@]}" localedef -i "$name" -f UTF-8 "$name.UTF-8"
        fi
        flock -u 9
    done
done

# The root has a lock of its own (scripts/debian13.sh).
exec 9>&-
root_made
