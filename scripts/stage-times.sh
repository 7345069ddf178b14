# Wall times of the test command's stages. Source it, then run each stage through vorela_stage;
# nothing runs on sourcing.
#
#   vorela_stage NAME CMD...   runs CMD as the stage NAME and notes its start, its wall time, how
#                              busy the run's cores were meanwhile, and its status; returns CMD's
#                              status. Once a stage of another lane has failed (vorela_lanes), it
#                              runs nothing and fails.
#   vorela_lanes NAME FUNC...  runs each function at the same time, as a lane: its output goes to
#                              build/lanes/FUNC.log (or $VORELA_LANE_LOGS), printed whole when
#                              the lane ends, and each of its stages' ends is printed as it
#                              comes; once a lane fails, the other lanes start no further stage.
#                              NAME names the lanes' lines in the log. Returns the first
#                              failure's status, 0 if all passed.
#   vorela_stage_table         prints the stages noted so far, in the order they started, with
#                              their start, their times and the cores' busy share, and the load
#                              average now
#   vorela_at_exit CMD         runs CMD when the script ends (before the table): the script's
#                              own clean-up, in place of a trap on EXIT of its own
#
# The outermost script that sources this file owns the list (VORELA_STAGE_TIMES, a file) and
# prints the table when it ends, also when a stage failed; the scripts it runs add their own
# stages to the same list, indented under the stage that runs them. The busy share is that of the
# cores the run may use (its CPU affinity: taskset, a container's limit), all processes on them
# counted: on a machine shared with other work the times say little without it and the machine's
# load average, which goes with the table. A share well under 100 % means waiting: on the programs
# under test, the network, the disk.

vorela_stage_owner=0
if [ -z "${VORELA_STAGE_TIMES:-}" ]; then
    vorela_stage_owner=1
    VORELA_STAGE_TIMES="$(mktemp "${TMPDIR:-/tmp}/vorela-stages.XXXXXX")"
    VORELA_STAGE_DEPTH=0
    VORELA_STAGE_LOAD="$(cut -d' ' -f1-3 /proc/loadavg)"
    VORELA_STAGE_START="$(date +%s.%N)"
    # Set when a lane's stage fails: the other lanes then start no further stage.
    VORELA_STAGE_STOP="$VORELA_STAGE_TIMES.stop"
    export VORELA_STAGE_TIMES VORELA_STAGE_DEPTH VORELA_STAGE_LOAD VORELA_STAGE_START
    export VORELA_STAGE_STOP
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
        rm -f "$VORELA_STAGE_TIMES" "$VORELA_STAGE_STOP"
    fi
    exit "$status"
}
trap vorela_on_exit EXIT

# The busy time, in clock ticks, of the cores this shell may run on, summed: user, nice, system,
# interrupts (not idle, waiting on the disk or stolen).
vorela_busy_ticks() {
    local cores
    cores="$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status)"
    awk -v cores="$cores" '
        BEGIN {
            n = split(cores, ranges, ",")
            for (i = 1; i <= n; i++) {
                m = split(ranges[i], ends, "-")
                for (c = ends[1]; c <= (m > 1 ? ends[2] : ends[1]); c++)
                    allowed[c] = 1
            }
        }
        /^cpu[0-9]+ / && (substr($1, 4) in allowed) { busy += $2 + $3 + $4 + $7 + $8 }
        END { printf "%d\n", busy }' /proc/stat
}

vorela_core_count() {
    awk '/^Cpus_allowed_list:/ {
        n = split($2, ranges, ",")
        for (i = 1; i <= n; i++) {
            m = split(ranges[i], ends, "-")
            count += m > 1 ? ends[2] - ends[1] + 1 : 1
        }
        print count
    }' /proc/self/status
}

vorela_stage() {
    local name="$1" started busy status=0
    shift
    if [ -s "$VORELA_STAGE_STOP" ]; then
        echo "== $name: not run, since $(cat "$VORELA_STAGE_STOP") failed"
        return 1
    fi
    started="$(date +%s.%N)"
    busy="$(vorela_busy_ticks)"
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
    local seconds share
    seconds="$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }')"
    share="$(awk -v ticks=$(($(vorela_busy_ticks) - busy)) -v hz="$(getconf CLK_TCK)" \
        -v cores="$(vorela_core_count)" -v a="$started" -v b="$(date +%s.%N)" \
        'BEGIN { wall = b - a; printf "%.0f", (wall > 0 ? 100 * ticks / hz / cores / wall : 0) }')"
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$started" "$VORELA_STAGE_DEPTH" "$name" "$seconds" \
        "$status" "$share" >>"$VORELA_STAGE_TIMES"
    local line="== $name: $seconds s"
    if [ "$status" -ne 0 ]; then
        # The first failure is the one to read; the stages it stopped fail after it.
        [ -s "$VORELA_STAGE_STOP" ] || echo "\"$name\"" >"$VORELA_STAGE_STOP"
        line="== $name: failed (status $status) after $seconds s"
    fi
    echo "$line"
    if [ -n "${VORELA_STAGE_PROGRESS:-}" ]; then
        echo "   [${VORELA_LANE:-}, at $(awk -v a="$VORELA_STAGE_START" -v b="$(date +%s.%N)" \
            'BEGIN { printf "%.0f", b - a }') s] $line" >>"$VORELA_STAGE_PROGRESS"
    fi
    return "$status"
}

vorela_lanes() {
    local name="$1" status first=0 i
    shift
    local lanes=("$@") logs=() pids=() printed=0 lines
    local folder="${VORELA_LANE_LOGS:-build/lanes}"
    mkdir -p "$folder"
    export VORELA_STAGE_PROGRESS="$folder/progress"
    : >"$VORELA_STAGE_PROGRESS"
    for i in "${!lanes[@]}"; do
        logs[i]="$folder/${lanes[i]}.log"
        (
            export VORELA_LANE="${lanes[i]}"
            "${lanes[i]}"
        ) >"${logs[i]}" 2>&1 &
        pids[i]=$!
        echo "== $name: ${lanes[i]} started, its output in ${logs[i]}, shown when it ends"
    done
    # The stages' ends as they come, and each lane's output as a whole when it ends.
    local left=${#pids[@]}
    while [ "$left" -gt 0 ]; do
        sleep 1
        lines="$(wc -l <"$VORELA_STAGE_PROGRESS")"
        if [ "$lines" -gt "$printed" ]; then
            sed -n "$((printed + 1)),${lines}p" "$VORELA_STAGE_PROGRESS"
            printed="$lines"
        fi
        for i in "${!pids[@]}"; do
            kill -0 "${pids[i]}" 2>/dev/null && continue
            status=0
            wait "${pids[i]}" || status=$?
            unset "pids[i]"
            left=$((left - 1))
            echo "== $name: ${lanes[i]} ended with status $status; its output:"
            cat "${logs[i]}"
            echo "== $name: end of ${lanes[i]}'s output"
            if [ "$status" -ne 0 ]; then
                [ -s "$VORELA_STAGE_STOP" ] || echo "the lane ${lanes[i]}" >"$VORELA_STAGE_STOP"
                [ "$first" -ne 0 ] || first="$status"
            fi
        done
    done
    unset VORELA_STAGE_PROGRESS
    return "$first"
}

vorela_stage_table() {
    echo
    echo "== stage times (start and wall clock in seconds; the share of the run's" \
        "$(vorela_core_count) cores busy meanwhile; load average $VORELA_STAGE_LOAD at the start," \
        "$(cut -d' ' -f1-3 /proc/loadavg) at the end)"
    printf '  %5s %5s %5s  %s\n' start wall cores stage
    sort -n "$VORELA_STAGE_TIMES" | awk -F'\t' -v t0="$VORELA_STAGE_START" '{
        printf "  %5d %5d %4d%%  %*s%s%s\n", $1 - t0, $4, $6, 2 * $2, "", $3,
            $5 == 0 ? "" : "  FAILED (status " $5 ")"
    }'
    printf '  %5d %5d        %s\n' 0 "$(awk -v a="$VORELA_STAGE_START" -v b="$(date +%s.%N)" \
        'BEGIN { printf "%.0f", b - a }')" "all"
    if [ -s "$VORELA_STAGE_STOP" ]; then
        echo "== the first stage that failed: $(cat "$VORELA_STAGE_STOP")"
    fi
}
