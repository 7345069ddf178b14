#!/usr/bin/env bash
# The published endgame positions solved by today's engine and by the engine of an earlier commit,
# side by side in one run: each position by the old program, then by the new, time and nodes of
# both, and every score checked against the published one. The old engine is built from its commit
# in a temporary git worktree (kept in build/versus-<commit> for the next run).
#   scripts/bench-versus.sh [--base COMMIT] [--from N] [--to M] [--time SECONDS]
# --base: the earlier commit (default cd55264, where this line of work started); --from/--to: the
# positions' numbers (default 40 to 49); --time: each solve's limit in the new engine (default 600).
# Prints a Markdown table; the exit status is 1 if a score is wrong or a solve unfinished.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

base=cd55264
from=40
to=49
seconds=600
while [ $# -gt 0 ]; do
    case "$1" in
    --base) base="$2"; shift 2 ;;
    --from) from="$2"; shift 2 ;;
    --to) to="$2"; shift 2 ;;
    --time) seconds="$2"; shift 2 ;;
    *) echo "bench-versus: unknown argument '$1'" >&2; exit 2 ;;
    esac
done
base="$(git rev-parse --short "$base")"

# Two jobs at most: the machine's cores are shared.
build_engine() {
    local source="$1" build="$2"
    cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j 2 --target vorela-engine >/dev/null
}

old_build="$root/build/versus-$base"
if [ ! -x "$old_build/engine/tools/vorela-engine" ]; then
    tree="$(mktemp -d)/vorela-$base"
    git worktree add --detach "$tree" "$base" >/dev/null 2>&1
    trap 'git -C "$root" worktree remove --force "$tree"' EXIT
    echo "building the engine of $base in $tree" >&2
    rm -rf "$old_build"
    build_engine "$tree" "$old_build"
fi
echo "building today's engine" >&2
build_engine "$root" "$root/build/native"
old="$old_build/engine/tools/vorela-engine"
new="$root/build/native/engine/tools/vorela-engine"

echo "Commit $(git rev-parse --short HEAD) against $base, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores:" \
    "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| # | empties | score | $base s | $base nodes | new s | new nodes | time ratio | nodes ratio |"
echo "|---|---|---|---|---|---|---|---|---|"
status=0
total_old=0
total_new=0
while read -r board side score rest; do
    number="$(sed -n 's/.*# \([0-9]*\),.*/\1/p' <<<"$rest")"
    [ -n "$number" ] && [ "$number" -ge "$from" ] && [ "$number" -le "$to" ] || continue
    line="$board $side"
    empties="$(tr -cd '-' <<<"$board" | wc -c)"
    read -r _ old_score old_nodes old_seconds < <(printf '%s\n' "$line" | "$old" --solve || true)
    read -r _ new_score new_nodes new_seconds < <(printf '%s\n' "$line" | "$new" --solve --time "$seconds" || true)
    want="${score#+}"
    for got in "$old_score" "$new_score"; do
        if [ "$got" != "$want" ]; then
            echo "position $number: score '$got', published $want" >&2
            status=1
        fi
    done
    total_old="$(awk -v a="$total_old" -v b="$old_seconds" 'BEGIN { print a + b }')"
    total_new="$(awk -v a="$total_new" -v b="$new_seconds" 'BEGIN { print a + b }')"
    awk -v n="$number" -v e="$empties" -v s="$score" -v os="$old_seconds" -v on="$old_nodes" \
        -v ns="$new_seconds" -v nn="$new_nodes" 'BEGIN {
        printf "| %s | %s | %s | %.2f | %d | %.2f | %d | %.2f | %.2f |\n",
            n, e, s, os, on, ns, nn, (ns > 0 ? os / ns : 0), (nn > 0 ? on / nn : 0) }'
done < <(grep -v '^#' bench/endgame-ffo.txt)
awk -v o="$total_old" -v n="$total_new" 'BEGIN {
    printf "\nTogether: %.1f s (%s), %.1f s (new), %.2f times as fast\n", o, "'"$base"'", n, (n > 0 ? o / n : 0) }'
exit "$status"
