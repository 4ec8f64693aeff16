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

echo "No display: starting Tavlin under Xvfb on :99 with openbox and trayer as the tray host."
Xvfb :99 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill ${tray:-} ${wm:-} $xvfb 2>/dev/null || true' EXIT
export DISPLAY=:99
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 &
tray=$!
"$exe"
