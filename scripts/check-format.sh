#!/usr/bin/env bash
# Fails when a C++ file of the tree is not as clang-format (with the tree's .clang-format) writes it,
# and names the files. scripts/test.sh runs it; `clang-format -i FILE` mends a file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh format

unformatted=()
while IFS= read -r -d '' file; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h' '*.h.in')
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check-format: not formatted (clang-format -i FILE mends it):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "check-format: all $(git ls-files -- '*.cpp' '*.h' '*.h.in' | wc -l) files formatted"
