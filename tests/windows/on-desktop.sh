#!/usr/bin/env bash
# Runs a Windows test program under Wine on a private X server with a window manager, for
# tests that open the program's windows: the CTest emulator of those tests.
#
# Usage: tests/windows/on-desktop.sh <prefix folder> <program.exe> [arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
DESKTOP_LOGS=$(mktemp -d "${TMPDIR:-/tmp}/tavlin-wine-desktop.XXXXXX")
source "$root/tools/desktop.sh"
trap 'desktop_stop; rm -rf "$DESKTOP_LOGS"' EXIT
desktop_start_x
desktop_start_wm
status=0
TAVLIN_WINE_DISPLAY=$DISPLAY bash "$root/tools/wine-run.sh" "$@" || status=$?
exit "$status"
