# Wall times of the test command's stages. Source it, then run each stage through vorela_stage;
# nothing runs on sourcing.
#
#   vorela_stage NAME CMD...   runs CMD as the stage NAME and notes its wall time and status;
#                              returns CMD's status
#   vorela_stage_table         prints the stages noted so far, in the order they started, with
#                              their times, and the load average now
#   vorela_at_exit CMD         runs CMD when the script ends (before the table): the script's
#                              own clean-up, in place of a trap on EXIT of its own
#
# The outermost script that sources this file owns the list (VORELA_STAGE_TIMES, a file) and
# prints the table when it ends, also when a stage failed; the scripts it runs add their own
# stages to the same list, indented under the stage that runs them. The machine's load average
# at the start and at the end goes with the table: on a machine shared with other work the times
# say little without it.

vorela_stage_owner=0
if [ -z "${VORELA_STAGE_TIMES:-}" ]; then
    vorela_stage_owner=1
    VORELA_STAGE_TIMES="$(mktemp "${TMPDIR:-/tmp}/vorela-stages.XXXXXX")"
    VORELA_STAGE_DEPTH=0
    VORELA_STAGE_LOAD="$(cut -d' ' -f1-3 /proc/loadavg)"
    VORELA_STAGE_START="$(date +%s)"
    export VORELA_STAGE_TIMES VORELA_STAGE_DEPTH VORELA_STAGE_LOAD VORELA_STAGE_START
fi
vorela_exit_hooks=()

vorela_at_exit() {
    vorela_exit_hooks+=("$1")
}

vorela_on_exit() {
    local status=$? hook
    for hook in "${vorela_exit_hooks[@]}"; do
        eval "$hook"
    done
    if [ "$vorela_stage_owner" -eq 1 ]; then
        vorela_stage_table
        rm -f "$VORELA_STAGE_TIMES"
    fi
    exit "$status"
}
trap vorela_on_exit EXIT

vorela_stage() {
    local name="$1" started status=0
    shift
    started="$(date +%s.%N)"
    echo "== $name"
    # In a subshell with `set -e` of its own, in the foreground (so that Ctrl+C stops it): a
    # function run as `CMD || status=$?` would run with `set -e` switched off inside it, and go
    # on past a failing command.
    local errexit=0
    [[ $- == *e* ]] && errexit=1
    set +e
    (
        set -e
        export VORELA_STAGE_DEPTH=$((VORELA_STAGE_DEPTH + 1))
        "$@"
    )
    status=$?
    [ "$errexit" -eq 0 ] || set -e
    local seconds
    seconds="$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }')"
    printf '%s\t%s\t%s\t%s\t%s\n' "$started" "$VORELA_STAGE_DEPTH" "$name" "$seconds" "$status" \
        >>"$VORELA_STAGE_TIMES"
    if [ "$status" -eq 0 ]; then
        echo "== $name: $seconds s"
    else
        echo "== $name: failed (status $status) after $seconds s"
    fi
    return "$status"
}

vorela_stage_table() {
    echo
    echo "== stage times (wall clock; load average $VORELA_STAGE_LOAD at the start," \
        "$(cut -d' ' -f1-3 /proc/loadavg) at the end)"
    sort -n "$VORELA_STAGE_TIMES" | awk -F'\t' '{
        printf "  %*s%-*s %5d s%s\n", 2 * $2, "", 56 - 2 * $2, $3, $4,
            $5 == 0 ? "" : "  FAILED (status " $5 ")"
    }'
    printf '  %-56s %5d s\n' "all" "$(($(date +%s) - VORELA_STAGE_START))"
}
