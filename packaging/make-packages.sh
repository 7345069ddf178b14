#!/usr/bin/env bash
# Makes the release files of Vorela from a built Vorela.exe, into OUTDIR:
#   Vorela-VERSION-win64-setup.exe  the installer (Vorela.nsi)
#   Vorela-VERSION-win64.zip        the portable game: Vorela.exe and the players' note LEIA-ME.txt
#                                   (UTF-8 with a byte-order mark, CRLF line ends)
#   SHA256SUMS                      the checksums of both, as `sha256sum -c` reads them
#   winget/manifests/...            the winget manifest of the installer, only when
#                                   VORELA_RELEASE_URL names the https folder the files are
#                                   published in (winget-manifest.sh)
# Usage: make-packages.sh VORELA_EXE VERSION PUBLISHER OUTDIR   (PUBLISHER in UTF-8)
# (the CMake target `packages` calls it).
#
# With the maintainer's certificate in the environment (VORELA_SIGN_PKCS12 and
# VORELA_SIGN_PASSWORD_FILE, and VORELA_SIGN_TIMESTAMP_URL if any: sign.sh) the program, the
# uninstaller and the installer are signed with Authenticode: Vorela.exe before it goes into the zip
# and the installer, the uninstaller before it is packed, the installer last. Without one,
# nothing is signed and the files are those of an unsigned release.
#
# The same commit gives the same files: every file packed carries the time of the last commit
# (or $SOURCE_DATE_EPOCH), in UTC, with fixed permissions, in a fixed order. Each file is made in a
# work folder and moved into OUTDIR only when complete; a failure stops with a message and a
# non-zero status.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 VORELA_EXE VERSION PUBLISHER OUTDIR" >&2; exit 2; }
exe="$1" version="$2" publisher="$3" out="$4"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

fail() {
    echo "make-packages: $*" >&2
    exit 1
}

# The publisher goes into the installer's strings as it is: UTF-8 text, without the characters
# that NSIS would read as a variable or the string's end.
printf '%s' "$publisher" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1 ||
    fail "the publisher is not UTF-8 text: '$publisher'"
case "$publisher" in
*'"'* | *'$'*) fail "the publisher may not hold \" or \$: '$publisher'" ;;
esac

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git -C "$here" log -1 --format=%ct 2>/dev/null)" ||
        fail "not in a git checkout: set SOURCE_DATE_EPOCH to the release's time (seconds)"
fi
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C

setup="Vorela-$version-win64-setup.exe"
zip="Vorela-$version-win64.zip"
# A failed run leaves none of the three files nor a manifest, rather than those of an earlier run.
rm -f "$out/SHA256SUMS" "$out/$setup" "$out/$zip"
rm -rf "$out/winget"

# The certificate is checked before anything is made: a wrong password, an expired certificate or
# one not made for code signing stops here, with sign.sh's message.
sign=()
if [ -n "${VORELA_SIGN_PKCS12:-}${VORELA_SIGN_PASSWORD_FILE:-}${VORELA_SIGN_TIMESTAMP_URL:-}" ]; then
    bash "$here/sign.sh" --check || fail "no release made: the certificate cannot sign"
    sign=(bash "$here/sign.sh")
else
    echo "make-packages: not signed: no certificate given (VORELA_SIGN_PKCS12)"
fi
url="${VORELA_RELEASE_URL:-}"
case "$url" in
'' | https://?*) ;;
*) fail "the release's address is not an https:// address: VORELA_RELEASE_URL=$url" ;;
esac
# Inside OUTDIR, so that putting a file in place is a rename.
work="$(mktemp -d "$out/.work.XXXXXX")"
trap 'rm -rf "$work"' EXIT

dated="$(date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')"
echo "make-packages: Vorela $version, published by '$publisher', files dated $dated UTC"
mkdir "$work/files"
cp "$exe" "$work/files/Vorela.exe" || fail "cannot read $exe"
if [ ${#sign[@]} -gt 0 ]; then
    "${sign[@]}" "$work/files/Vorela.exe" || fail "signing Vorela.exe failed"
fi
# The note is kept as UTF-8 with LF line ends. The zip's copy starts with the byte-order mark and
# ends its lines with CRLF: Notepad reads it so on every Windows from 7 on, whatever the system's
# language. A CR or a byte-order mark already in the file (an editor's) is not doubled.
iconv -f UTF-8 -t UTF-8 "$here/LEIA-ME.txt" >/dev/null || fail "LEIA-ME.txt is not UTF-8"
# A signed release's note says so: the paragraph on the missing signature gives way to one on the
# signature (kept here, since the unsigned release's note must stay as it is).
signed_note=""
if [ ${#sign[@]} -gt 0 ]; then
    signed_note='O programa tem a assinatura digital do seu editor, que o Windows mostra ao abri-lo.
Se mesmo assim o Windows mostrar o aviso "O Windows protegeu o computador" (um
certificado novo ainda não tem reputação), confira o editor mostrado, clique em
"Mais informações" e depois em "Executar assim mesmo".'
fi
{
    printf '\357\273\277'
    awk -v signed="$signed_note" '
        NR == 1 { sub(/^\357\273\277/, "") }
        { sub(/\r$/, "") }
        signed != "" && /^O programa não tem assinatura digital/ { skipping = 1; print_signed = 1 }
        skipping && $0 == "" { skipping = 0 }
        print_signed {
            n = split(signed, lines, "\n")
            for (i = 1; i <= n; i++)
                printf "%s\r\n", lines[i]
            print_signed = 0
        }
        skipping { next }
        { printf "%s\r\n", $0 }' "$here/LEIA-ME.txt"
} >"$work/files/LEIA-ME.txt" || fail "cannot write the note"
if [ -n "$signed_note" ] && grep -q "não tem assinatura digital" "$work/files/LEIA-ME.txt"; then
    fail "the note of a signed release still says it has no signature"
fi
chmod 0644 "$work/files/"*
touch -d "@$SOURCE_DATE_EPOCH" "$work/files/"*

# -X: no extra fields (owner, Unix times); -D: no folder entries. Times are stored in UTC.
(cd "$work/files" && zip -q -X -D "$work/$zip" Vorela.exe LEIA-ME.txt) || fail "zip failed"

# The uninstaller (Desinstalar.cpp), cross-built here from the tree's sources alone: no link time
# and no symbols, so the same commit gives the same program. Signed before it is packed.
mkdir "$work/uninstaller"
cp "$here/Desinstalar.cpp" "$here/Desinstalar.rc" "$here/Desinstalar.manifest" "$work/uninstaller/"
cp "$here/../res/Vorela.ico" "$work/uninstaller/"
printf '#define VERSION_NUMBERS %s\n#define VERSION_TEXT "%s"\n' "$(printf '%s' "$version" | tr . ,)" \
    "$version" >"$work/uninstaller/version.h"
(
    cd "$work/uninstaller" &&
        x86_64-w64-mingw32-windres -c 65001 Desinstalar.rc -O coff -o Desinstalar.res &&
        x86_64-w64-mingw32-g++ -std=c++17 -O2 -Wall -Wextra -Werror -municode -mwindows -s \
            -static -fno-ident -Wl,--no-insert-timestamp -o Desinstalar.exe Desinstalar.cpp \
            Desinstalar.res -ladvapi32 -lshell32
) || fail "the uninstaller could not be built"
if [ ${#sign[@]} -gt 0 ]; then
    "${sign[@]}" "$work/uninstaller/Desinstalar.exe" "Desinstalador do Vorela" ||
        fail "signing the uninstaller failed"
fi
# The installer keeps each file's time: the release's, as for the zip's files.
touch -d "@$SOURCE_DATE_EPOCH" "$work/uninstaller/Desinstalar.exe"

# makensis turns its arguments into Unicode by the locale's character set: the publisher, UTF-8, is
# read in a UTF-8 locale (in "C" a letter outside ASCII stops it).
LC_ALL=C.UTF-8 makensis -V2 -WX -NOCONFIG \
    "-DVERSION=$version" "-DPUBLISHER=$publisher" "-DEXE=$work/files/Vorela.exe" \
    "-DUNINSTALLER_EXE=$work/uninstaller/Desinstalar.exe" "-DOUTFILE=$work/$setup" \
    "$here/Vorela.nsi" || fail "makensis failed"
if [ ${#sign[@]} -gt 0 ]; then
    "${sign[@]}" "$work/$setup" "Instalador do Vorela" || fail "signing the installer failed"
fi

(cd "$work" && sha256sum "$setup" "$zip" >SHA256SUMS)

# The manifest is made from the installer just made, its checksum included.
if [ -n "$url" ]; then
    bash "$here/winget-manifest.sh" "$work/$setup" "$version" "$publisher" "$url" "$work/winget" ||
        fail "the winget manifest could not be made"
else
    echo "make-packages: no winget manifest: VORELA_RELEASE_URL (the https folder the release" \
        "files are published in) is not set"
fi

# The checksums go in last: whenever SHA256SUMS is there, so are the files it lists.
mv -f "$work/$setup" "$out/$setup"
mv -f "$work/$zip" "$out/$zip"
[ -z "$url" ] || mv -f "$work/winget" "$out/winget"
mv -f "$work/SHA256SUMS" "$out/SHA256SUMS"
echo "make-packages: wrote $out/{$setup,$zip,SHA256SUMS}${url:+ and $out/winget/}"
