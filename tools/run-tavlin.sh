#!/usr/bin/env bash
# Prepares the run folder and starts Tavlin in it. A new run folder gets the shipped
# languages and the first-run marker, so that the first start offers the language chooser;
# the English language file is installed as LANGUAGE.DRV when there is none yet.
set -euo pipefail
build=${1:-build}
run=${2:-$build/run}
top=$(cd "$(dirname "$0")/.." && pwd)

new=0
[ -d "$run" ] || new=1
mkdir -p "$run"
cp -r "$top/lang" "$run/"
[ "$new" = 1 ] && : > "$run/START.1ST"
[ -e "$run/LANGUAGE.DRV" ] || cp "$top/lang/English/English.drv" "$run/LANGUAGE.DRV"

exe=$(cd "$build" && pwd)/src/app/tavlin
cd "$run"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$exe"
fi

# Without a display: a private X server with a window manager and a tray host.
DESKTOP_LOGS=$(mktemp -d "${TMPDIR:-/tmp}/tavlin-desktop.XXXXXX")
source "$top/tools/desktop.sh"
trap 'desktop_stop; rm -rf "$DESKTOP_LOGS"' EXIT
desktop_start_x
echo "No display: starting Tavlin under Xvfb on $DISPLAY with openbox and trayer as the tray host."
desktop_start_wm
desktop_start_tray
"$exe"
