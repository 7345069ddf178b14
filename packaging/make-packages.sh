#!/usr/bin/env bash
# Makes the release files of Vorela from a built Vorela.exe, into OUTDIR:
#   Vorela-VERSION-win64-setup.exe  the installer (Vorela.nsi)
#   Vorela-VERSION-win64.zip        the portable game: Vorela.exe and the players' note LEIA-ME.txt
#   SHA256SUMS                      the checksums of both, as `sha256sum -c` reads them
# Usage: make-packages.sh VORELA_EXE VERSION PUBLISHER OUTDIR
# (the CMake target `packages` calls it).
#
# The same commit gives the same files: every file packed carries the time of the last commit
# (or $SOURCE_DATE_EPOCH), in UTC, with fixed permissions, in a fixed order. Each file is made in a
# work folder and moved into OUTDIR only when complete; a failure stops with a message and a
# non-zero status.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 VORELA_EXE VERSION PUBLISHER OUTDIR" >&2; exit 2; }
exe="$1" version="$2" publisher="$3" out="$4"
here="$(cd "$(dirname "$0")" && pwd)"

fail() {
    echo "make-packages: $*" >&2
    exit 1
}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git -C "$here" log -1 --format=%ct 2>/dev/null)" ||
        fail "not in a git checkout: set SOURCE_DATE_EPOCH to the release's time (seconds)"
fi
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C

setup="Vorela-$version-win64-setup.exe"
zip="Vorela-$version-win64.zip"
mkdir -p "$out"
# A failed run leaves none of the three files, rather than those of an earlier run.
rm -f "$out/SHA256SUMS" "$out/$setup" "$out/$zip"
# Inside OUTDIR, so that putting a file in place is a rename.
work="$(mktemp -d "$out/.work.XXXXXX")"
trap 'rm -rf "$work"' EXIT

dated="$(date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')"
echo "make-packages: Vorela $version, published by '$publisher', files dated $dated UTC"
mkdir "$work/files"
cp "$exe" "$work/files/Vorela.exe" || fail "cannot read $exe"
# The note is kept as UTF-8 text; a Windows player's editor expects Windows-1252 with CRLF.
iconv -f UTF-8 -t WINDOWS-1252 "$here/LEIA-ME.txt" | sed 's/$/\r/' >"$work/files/LEIA-ME.txt" ||
    fail "LEIA-ME.txt has a letter outside Windows-1252"
chmod 0644 "$work/files/"*
touch -d "@$SOURCE_DATE_EPOCH" "$work/files/"*

# -X: no extra fields (owner, Unix times); -D: no folder entries. Times are stored in UTC.
(cd "$work/files" && zip -q -X -D "$work/$zip" Vorela.exe LEIA-ME.txt) || fail "zip failed"

makensis -V2 -WX -NOCONFIG \
    "-DVERSION=$version" "-DPUBLISHER=$publisher" \
    "-DEXE=$work/files/Vorela.exe" "-DOUTFILE=$work/$setup" \
    "$here/Vorela.nsi" || fail "makensis failed"

(cd "$work" && sha256sum "$setup" "$zip" >SHA256SUMS)

# The checksums go in last: whenever SHA256SUMS is there, so are the files it lists.
mv -f "$work/$setup" "$out/$setup"
mv -f "$work/$zip" "$out/$zip"
mv -f "$work/SHA256SUMS" "$out/SHA256SUMS"
echo "make-packages: wrote $out/{$setup,$zip,SHA256SUMS}"
