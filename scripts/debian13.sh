#!/usr/bin/env bash
# A Debian 13 ("trixie") root beside the machine's Debian 12, for what needs a newer Wine than
# Debian 12 has: Wine 10 with a UI Automation client, the display-scale virtualisation of newer
# Windows, and MinGW-w64 12, whose headers declare the UI Automation client interfaces.
#
#   scripts/debian13.sh ensure            makes the root once (debootstrap, then apt inside it), or
#                                         again when its package list below has changed
#   scripts/debian13.sh run [--] CMD...   runs CMD inside the root, as root, in the current folder
#                                         (which must be one of the folders bound, below), with
#                                         the environment passed through; exits with CMD's status
#   scripts/debian13.sh path              prints where the root is
#
# The root is kept at ${VORELA_DEBIAN13_ROOT:-/var/cache/vorela/debian13}; remove that folder to
# get rid of it. `ensure` builds it in a folder beside that one and renames it at the end, so an
# interrupted run leaves no half root under the final name; the stamp .vorela-root inside, holding
# the version below, is written last.
#
# `run` enters a private mount namespace (unshare --mount) and binds into the root /proc, /sys
# (read-only), /dev (with /dev/pts and /dev/shm), /tmp (so the X servers' sockets and the
# temporary files are the host's), the project's folder and the git work tree of the current
# folder, each at its own absolute path, and any folders listed, colon-separated, in
# VORELA_DEBIAN13_BINDS. The mounts go away with the namespace when CMD ends.
set -euo pipefail

vorela_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
self="$vorela_root/scripts/debian13.sh"
root="${VORELA_DEBIAN13_ROOT:-/var/cache/vorela/debian13}"
mirror="${VORELA_DEBIAN13_MIRROR:-http://deb.debian.org/debian}"

# Bump when the packages or the locales below change: `ensure` then makes the root anew.
root_version=1
packages=(
    wine wine64 fonts-wine             # Wine 10, 64-bit only: the tests run 64-bit programs
    xvfb xdotool x11-utils imagemagick # the X server of the tests, input, window queries, pictures
    python3                            # the scenarios of tests/e2e
    locales                            # the system languages of the locale tests
    g++-mingw-w64-x86-64-posix         # MinGW-w64 12, for the UI Automation client probe
)
locales=(ru_RU el_GR ja_JP pl_PL)

usage() {
    sed -n '2,/^set -e/p' "$self" | sed '$d' | sed 's/^# \{0,1\}//' >&2
    exit 2
}

need_root() {
    [ "$(id -u)" -eq 0 ] || { echo "debian13: must run as root (chroot, mount)" >&2; exit 1; }
}

root_current() {
    local stamp="$root/.vorela-root"
    [ -f "$stamp" ] && [ "$(cat "$stamp" 2>/dev/null || echo 0)" -ge "$root_version" ] 2>/dev/null
}

# Binds the kernel's file systems and /tmp into the root $1; called in a private mount namespace.
# The root reads the kernel's settings and writes none: /sys and each file system mounted under it
# (the control groups among them) are made read-only one by one, since mount cannot make a whole
# tree read-only at once.
bind_system() {
    local r="$1" d mounts target
    for d in proc sys dev tmp; do
        mkdir -p "$r/$d"
        mount --rbind "/$d" "$r/$d"
    done
    mounts="$(findmnt --submounts --raw --noheadings --output TARGET "$r/sys")"
    while IFS= read -r target; do
        # findmnt's raw output writes a space in a path as \x20.
        mount -o remount,bind,ro "$(printf '%b' "$target")"
    done <<<"$mounts"
}

cmd_ensure() {
    need_root
    if root_current; then
        echo "debian13: the root $root is ready (version $(cat "$root/.vorela-root"))"
        return 0
    fi
    command -v debootstrap >/dev/null || {
        echo "debian13: debootstrap is missing (scripts/install-deps.sh debian13 installs it)" >&2
        exit 1
    }
    mkdir -p "$(dirname "$root")"
    # One maker at a time; whoever waited finds the root made.
    exec 9>"$root.lock"
    flock 9
    if root_current; then
        echo "debian13: the root $root is ready (version $(cat "$root/.vorela-root"))"
        return 0
    fi

    local start tmp
    start="$(date +%s)"
    tmp="$root.making"
    rm -rf "$tmp"
    echo "debian13: making the Debian 13 root in $tmp (a few minutes)"
    # Everything that mounts does so in a namespace of its own: nothing stays mounted, even if the
    # run is interrupted.
    unshare --mount --propagation private -- "$self" __make "$tmp"

    if [ -e "$root" ]; then
        mv "$root" "$root.old"
        rm -rf "$root.old"
    fi
    mv "$tmp" "$root"
    echo "debian13: root ready at $root in $(($(date +%s) - start)) s"
}

# Inside the private namespace of `ensure`: makes the root in $1 and writes its stamp.
cmd_make() {
    local tmp="$1" step
    step="$(date +%s)"
    debootstrap --variant=minbase trixie "$tmp" "$mirror" >"$tmp.log" 2>&1 || {
        tail -n 30 "$tmp.log" >&2
        echo "debian13: debootstrap failed; its log: $tmp.log" >&2
        exit 1
    }
    echo "debian13: base system in $(($(date +%s) - step)) s"

    step="$(date +%s)"
    bind_system "$tmp"
    cp -f /etc/resolv.conf "$tmp/etc/resolv.conf" 2>/dev/null || true
    echo "deb $mirror trixie main" >"$tmp/etc/apt/sources.list"
    # No service starts inside the root.
    printf '#!/bin/sh\nexit 101\n' >"$tmp/usr/sbin/policy-rc.d"
    chmod +x "$tmp/usr/sbin/policy-rc.d"
    local apt=(env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get -q -y
        -o APT::Install-Recommends=false -o Acquire::Retries=3)
    {
        chroot "$tmp" "${apt[@]}" update &&
            chroot "$tmp" "${apt[@]}" install "${packages[@]}" &&
            chroot "$tmp" apt-get clean
    } >>"$tmp.log" 2>&1 || {
        tail -n 30 "$tmp.log" >&2
        echo "debian13: installing the packages failed; the log: $tmp.log" >&2
        exit 1
    }
    echo "debian13: packages in $(($(date +%s) - step)) s"

    local name
    for name in "${locales[@]}"; do
        chroot "$tmp" localedef -i "$name" -f UTF-8 "$name.UTF-8"
    done
    rm -f "$tmp.log"
    echo "$root_version" >"$tmp/.vorela-root"
}

cmd_run() {
    need_root
    [ "${1:-}" = "--" ] && shift
    [ $# -gt 0 ] || usage
    root_current || {
        echo "debian13: no root at $root; make it with: scripts/debian13.sh ensure" >&2
        exit 1
    }
    exec unshare --mount --propagation private -- "$self" __inside "$(pwd -P)" "$@"
}

# Inside the private namespace of `run`: mounts, then runs the command in the root.
cmd_inside() {
    local cwd="$1" d top
    shift
    bind_system "$root"
    local binds=("$vorela_root")
    top="$(git -C "$cwd" rev-parse --show-toplevel 2>/dev/null || true)"
    [ -n "$top" ] && binds+=("$top")
    local IFS=:
    [ -n "${VORELA_DEBIAN13_BINDS:-}" ] && binds+=($VORELA_DEBIAN13_BINDS)
    unset IFS
    for d in "${binds[@]}"; do
        [ -d "$d" ] || continue
        d="$(cd "$d" && pwd -P)"
        # Already there: the root itself and what bind_system brings in, compared a whole path
        # component at a time (a checkout in /devel/vorela is not in /dev).
        case "$d" in
        / | /proc | /proc/* | /sys | /sys/* | /dev | /dev/* | /tmp | /tmp/*) continue ;;
        esac
        mountpoint -q "$root$d" && continue
        mkdir -p "$root$d"
        mount --rbind "$d" "$root$d"
    done
    # The command runs in the current folder or not at all: started anywhere else, it would find
    # none of the files it was given by relative paths. The root sees the folder when the same
    # path there is the same folder (a bind keeps its device and inode).
    [ "$(stat -c %d:%i "$cwd")" = "$(stat -c %d:%i "$root$cwd" 2>/dev/null)" ] || {
        echo "debian13: the current folder $cwd is not bound into the root;" \
            "add it to VORELA_DEBIAN13_BINDS" >&2
        exit 1
    }
    # A home the root has, if the caller's is not in it.
    [ -n "${HOME:-}" ] && [ -d "$root$HOME" ] || export HOME=/root
    exec chroot "$root" /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "$cwd" "$@"
}

case "${1:-}" in
ensure) cmd_ensure ;;
run) shift; cmd_run "$@" ;;
path) echo "$root" ;;
__make) cmd_make "$2" ;;
__inside) shift; cmd_inside "$@" ;;
*) usage ;;
esac
