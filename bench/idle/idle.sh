#!/usr/bin/env bash
# Idle cost of Tavlin against a minimal Qt program with a window, a tray icon and a one-second
# timer: both run side by side for SECONDS (default 60) on a private X server with a tray host,
# once with their windows shown and once hidden in the tray. Prints CPU seconds and peak
# resident memory of each, and the ratios Tavlin / minimal.
# Usage: bench/idle/idle.sh [build dir] [seconds]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-60}
top=$(cd "$(dirname "$0")/../.." && pwd)
export TAVLIN_EXE=$build/src/app/tavlin TAVLIN_SOURCE_DIR=$top TAVLIN_SCREENSHOTS=$build/screenshots
minimal=$build/bench/idle/minimal_tray
[ -x "$TAVLIN_EXE" ] && [ -x "$minimal" ] || { echo "build first: make build" >&2; exit 1; }
source "$top/tests/e2e/lib.sh"
ticks=$(getconf CLK_TCK)

# cpu_seconds <pid>: user + system time so far.
cpu_seconds() { awk -v t="$ticks" '{ printf "%.2f", ($14 + $15) / t }' "/proc/$1/stat"; }
# peak_kib <pid>: the high-water mark of the resident set.
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

measure() {
    local mode=$1
    rm -rf "$APPDIR"
    mkdir -p "$APPDIR"
    install_layout
    local args=()
    if [ "$mode" = hidden ]; then
        printf '00110300700256\r\n' >"$APPDIR/TAVLIN.INI"
        args=(--hidden)
    fi
    start_tavlin
    "$minimal" "${args[@]}" >/dev/null 2>&1 &
    local other=$!
    # CPU after start-up, to tell the cost of starting from the cost of running.
    sleep 5
    local tc0 oc0
    tc0=$(cpu_seconds "$TAV_PID")
    oc0=$(cpu_seconds "$other")
    sleep "$((seconds - 5))"
    local tc tm oc om
    tc=$(cpu_seconds "$TAV_PID")
    tm=$(peak_kib "$TAV_PID")
    oc=$(cpu_seconds "$other")
    om=$(peak_kib "$other")
    kill "$TAV_PID" "$other"
    wait "$TAV_PID" "$other" 2>/dev/null || true
    awk -v m="$mode" -v tc="$tc" -v tm="$tm" -v oc="$oc" -v om="$om" -v tc0="$tc0" -v oc0="$oc0" 'BEGIN {
        printf "%-7s tavlin   cpu %6.2f s (%5.2f s after start-up)  peak rss %7d KiB\n", m, tc, tc - tc0, tm
        printf "%-7s minimal  cpu %6.2f s (%5.2f s after start-up)  peak rss %7d KiB\n", m, oc, oc - oc0, om
        printf "%-7s ratio    cpu %6.2f   (%5.2f   after start-up)  peak rss %7.2f\n", m,
               (oc > 0 ? tc / oc : 0), (oc - oc0 > 0 ? (tc - tc0) / (oc - oc0) : 0), tm / om
    }'
}

start_display
echo "Idle for ${seconds}s on $DISPLAY:"
measure shown
measure hidden
