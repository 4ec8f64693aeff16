#!/usr/bin/env bash
# Start-up time of tavlin.exe under Wine against the minimal Qt tray program built the same
# way (static, for size): from the start of the process to its icon in the tray, on a private X
# server with trayer. Both start hidden in the tray, Tavlin installed with its data folder
# ready. The runs alternate (Tavlin, minimal, Tavlin ...), each with a Wine server already
# running, so that neither pays for Wine's own start; prints each time, the medians and their
# ratio (goal 1.2).
# Usage: bench/wine_start/start.sh [windows build dir] [runs]   (default build-windows, 9)
set -euo pipefail
build=$(cd "${1:-build-windows}" && pwd)
runs=${2:-9}
top=$(cd "$(dirname "$0")/../.." && pwd)
export TAVLIN_EXE=$build/src/app/tavlin.exe TAVLIN_SOURCE_DIR=$top
export TAVLIN_SCREENSHOTS=$build/screenshots TAVLIN_WINE_PREFIX=$build/wineprefix
minimal=$build/bench/idle/minimal_tray.exe
[ -f "$TAVLIN_EXE" ] && [ -f "$minimal" ] || { echo "build first: make windows" >&2; exit 1; }
[ -e "$TAVLIN_WINE_PREFIX/.tavlin-ready" ] || { echo "run make test-windows once first" >&2; exit 1; }
source "$top/tests/windows/e2e/lib.sh"

start_display
install_program
prepare_data_folder
printf '00110300700256\r\n' >"$DATA_DIR/TAVLIN.INI" # start minimised
cp "$minimal" "$PROGRAM_DIR/"
wineserver --persistent=60
# The Wine server's desktop process, which hosts the tray, started once for all runs.
wine cmd /c exit 0

# icon_time <exe>: milliseconds from the start to the icon in the tray.
icon_time() {
    local exe=$1 begin pid
    begin=$(date +%s%N)
    (cd "$WINEPREFIX/drive_c/windows" && exec wine "$exe") >/dev/null 2>&1 &
    pid=$!
    until tray_icons_are 1; do
        sleep 0.01
    done
    echo $((($(date +%s%N) - begin) / 1000000))
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    wait_until 10 tray_icons_are 0 || true
}
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

tavlin_times=() minimal_times=()
for ((i = 0; i < runs; i++)); do
    tavlin_times+=("$(icon_time 'C:\Program Files\Tavlin\tavlin.exe')")
    minimal_times+=("$(icon_time 'C:\Program Files\Tavlin\minimal_tray.exe')")
done
t=$(printf '%s\n' "${tavlin_times[@]}" | median)
m=$(printf '%s\n' "${minimal_times[@]}" | median)
echo "tavlin.exe   ms: ${tavlin_times[*]}  median $t"
echo "minimal_tray ms: ${minimal_times[*]}  median $m"
awk -v t="$t" -v m="$m" 'BEGIN { printf "ratio %.2f (goal 1.2)\n", t / m }'
