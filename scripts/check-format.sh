#!/usr/bin/env bash
# Fails when a C++ file of the tree is not as clang-format (with the tree's .clang-format) writes it,
# and names the files. scripts/test.sh runs it; `clang-format -i FILE` mends a file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh format

# The list comes first and whole, so that a failing `git ls-files` (no work tree here) stops the
# check; and a tree with no C++ file at all is no tree of ours.
files=()
listing="$(git ls-files -z -- '*.cpp' '*.h' '*.h.in' | tr '\0' '\n')"
[ -n "$listing" ] && mapfile -t files <<<"$listing"
if [ ${#files[@]} -eq 0 ]; then
    echo "check-format: no C++ file found in $root (is it a git work tree?)" >&2
    exit 1
fi

unformatted=()
for file in "${files[@]}"; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check-format: not formatted (clang-format -i FILE mends it):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "check-format: all ${#files[@]} files formatted"
