#!/usr/bin/env bash
# Runs a Windows QtTest program under Wine on a private X server with a window manager, for
# tests that open the program's windows: the CTest command of those tests. QtTest's report
# goes to a file (under Wine its standard output is lost) and is shown when the test ends.
#
# Usage: tests/windows/on-desktop.sh <prefix folder> <test.exe> [QtTest arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
DESKTOP_LOGS=$(mktemp -d "${TMPDIR:-/tmp}/tavlin-wine-desktop.XXXXXX")
source "$root/tools/desktop.sh"
trap 'desktop_stop; rm -rf "$DESKTOP_LOGS"' EXIT
prefix=$1 program=$2
shift 2
desktop_start_x
desktop_start_wm
# The prefix's Wine server and its desktop process start afresh on this display.
bash "$root/tools/wine-run.sh" "$prefix" --stop
report=$DESKTOP_LOGS/report.txt
status=0
TAVLIN_WINE_DISPLAY=$DISPLAY bash "$root/tools/wine-run.sh" "$prefix" "$program" "$@" \
    -o "Z:$report,txt" || status=$?
cat "$report" 2>/dev/null || echo "on-desktop: the test wrote no report" >&2
bash "$root/tools/wine-run.sh" "$prefix" --stop
exit "$status"
