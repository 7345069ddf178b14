#!/usr/bin/env bash
# The release made from a Windows-style checkout: clones the last commit (HEAD) twice into a
# temporary folder, once as Git for Windows checks out by default (core.autocrlf=true: text files
# with CRLF line ends) and once plainly, makes the release files in each (scripts/package.sh) and
# fails unless the two give byte-identical files: Vorela.exe, the zip, the installer and SHA256SUMS.
# It tests the committed tree; changes not yet committed are not part of it.
# scripts/test-package.sh runs it (about a minute: two release builds).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

fail() {
    echo "test-release-checkout: $*" >&2
    exit 1
}

commit="$(git rev-parse HEAD)"
echo "== the release of commit $(git rev-parse --short HEAD) from a CRLF checkout and a plain one"
[ -z "$(git status --porcelain)" ] ||
    echo "test-release-checkout: note: uncommitted changes are not tested, only the commit"

work="$(mktemp -d "${TMPDIR:-/tmp}/vorela-checkout.XXXXXX")"
trap 'rm -rf "$work"' EXIT

for kind in crlf plain; do
    autocrlf=false
    [ "$kind" = crlf ] && autocrlf=true
    git -c core.autocrlf="$autocrlf" clone -q --no-checkout -c core.autocrlf="$autocrlf" \
        "$root" "$work/$kind"
    git -C "$work/$kind" checkout -q --detach "$commit"
    (cd "$work/$kind" && bash scripts/package.sh) >"$work/$kind.log" 2>&1 || {
        tail -n 30 "$work/$kind.log" >&2
        fail "making the release in the $kind clone failed"
    }
done

# The setting took effect: text files outside the fixed ones have CRLF in that checkout.
grep -q $'\r$' "$work/crlf/README.md" || fail "README.md has no CRLF in the core.autocrlf=true clone"

sums() {
    sed 's/^/    /' "$work/$1/build/packages/SHA256SUMS"
    echo "    $(sha256sum <"$work/$1/build/package/app/Vorela.exe" | cut -d' ' -f1)  Vorela.exe"
}
echo "  core.autocrlf=true clone:"
sums crlf
echo "  plain clone:"
sums plain

files=(build/package/app/Vorela.exe)
for file in "$work/plain/build/packages/"*; do
    files+=("build/packages/${file##*/}")
done
different=()
for file in "${files[@]}"; do
    cmp -s "$work/crlf/$file" "$work/plain/$file" || different+=("$file")
done
[ "$(ls "$work/crlf/build/packages")" = "$(ls "$work/plain/build/packages")" ] ||
    different+=("the list of release files")
if [ ${#different[@]} -gt 0 ]; then
    fail "the CRLF checkout gives other bytes: ${different[*]}"
fi
echo "test-release-checkout: the same release files from both checkouts"
