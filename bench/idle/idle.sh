#!/usr/bin/env bash
# Idle cost of Tavlin against a minimal Qt program with a window, a tray icon and a one-second
# timer (minimal_tray): both run side by side on a private X server with a tray host. After a
# start-up time of IDLE_SETTLE seconds (default 10), their CPU time is measured over
# IDLE_SECONDS (default 120) with nanosecond precision: the time on CPU that the scheduler
# accounts to each thread (/proc/PID/task/*/schedstat, first field), summed over the threads.
# Peak resident memory is the high-water mark VmHWM. Prints both figures of each program and
# the ratios Tavlin / minimal with their goals (CPU 1.3, peak RSS 1.2).
# IDLE_MODES (default "hidden") names the runs: "hidden" starts both hidden in the tray,
# "shown" with their windows shown.
# Usage: bench/idle/idle.sh [build dir] [seconds]   e.g. IDLE_SECONDS=20 bench/idle/idle.sh
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-${IDLE_SECONDS:-120}}
settle=${IDLE_SETTLE:-10}
modes=${IDLE_MODES:-hidden}
top=$(cd "$(dirname "$0")/../.." && pwd)
export TAVLIN_EXE=$build/src/app/tavlin TAVLIN_SOURCE_DIR=$top TAVLIN_SCREENSHOTS=$build/screenshots
minimal=$build/bench/idle/minimal_tray
[ -x "$TAVLIN_EXE" ] && [ -x "$minimal" ] || { echo "build first: make build" >&2; exit 1; }
source "$top/tests/e2e/lib.sh"

# cpu_ns <pid>: nanoseconds on CPU so far, summed over the process's live threads.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%d", ns }'
}
# threads <pid>: the number of live threads.
threads() { ls /proc/"$1"/task | wc -l; }
# peak_kib <pid>: the high-water mark of the resident set.
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

measure() {
    local mode=$1
    rm -rf "$APPDIR"
    mkdir -p "$APPDIR"
    install_layout
    local args=()
    if [ "$mode" = hidden ]; then
        # Start minimised: the options file with Check3 set.
        printf '00110300700256\r\n' >"$APPDIR/TAVLIN.INI"
        args=(--hidden)
    fi
    start_tavlin
    "$minimal" "${args[@]}" >/dev/null 2>&1 &
    local other=$!
    PIDS+=("$other")
    # Start-up is not idling: the window counts from here.
    sleep "$settle"
    running "$TAV_PID" || fail "tavlin ended during start-up: $(cat "$WORK/tavlin.log")"
    local tc0 oc0 tt0 ot0
    tc0=$(cpu_ns "$TAV_PID")
    oc0=$(cpu_ns "$other")
    tt0=$(threads "$TAV_PID")
    ot0=$(threads "$other")
    sleep "$seconds"
    local tc oc tm om tt ot
    tc=$(cpu_ns "$TAV_PID")
    oc=$(cpu_ns "$other")
    tt=$(threads "$TAV_PID")
    ot=$(threads "$other")
    tm=$(peak_kib "$TAV_PID")
    om=$(peak_kib "$other")
    kill "$TAV_PID" "$other"
    wait "$TAV_PID" "$other" 2>/dev/null || true
    TAV_PID=
    [ "$tt0" = "$tt" ] && [ "$ot0" = "$ot" ] ||
        echo "note: threads changed (tavlin $tt0 -> $tt, minimal $ot0 -> $ot); ended ones are not counted"
    awk -v m="$mode" -v s="$seconds" -v tc="$((tc - tc0))" -v oc="$((oc - oc0))" \
        -v tm="$tm" -v om="$om" -v tt="$tt" -v ot="$ot" 'BEGIN {
        printf "%-6s tavlin   cpu %10.3f ms in %d s (%6.3f ms/s, %d threads)  peak rss %7d KiB\n",
               m, tc / 1e6, s, tc / 1e6 / s, tt, tm
        printf "%-6s minimal  cpu %10.3f ms in %d s (%6.3f ms/s, %d threads)  peak rss %7d KiB\n",
               m, oc / 1e6, s, oc / 1e6 / s, ot, om
        printf "%-6s ratio    cpu %6.2f (goal 1.3)  peak rss %5.2f (goal 1.2)\n", m,
               (oc > 0 ? tc / oc : 0), (om > 0 ? tm / om : 0)
    }'
}

start_display
echo "Idle for ${seconds} s after ${settle} s of start-up on $DISPLAY:"
for mode in $modes; do
    measure "$mode"
done
