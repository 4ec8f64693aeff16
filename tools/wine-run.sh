#!/usr/bin/env bash
# Runs a Windows program under Wine in a private prefix: the emulator through which CTest runs
# the cross-built tests.
#
# Usage: tools/wine-run.sh <prefix folder> <program.exe> [arguments...]
#        tools/wine-run.sh <prefix folder> --stop      (ends the prefix's Wine server at once)
#
# The prefix is made on first use, under a lock so that tests started together wait for one
# creation instead of each starting their own; a prefix whose creation was cut short has no
# ready mark and is made afresh. Runs without a display unless TAVLIN_WINE_DISPLAY names one
# (tests/windows/on-desktop.sh starts a private X server for the program's windows); Wine's error
# messages are off, the .NET and HTML engines are never looked for (their install prompts
# would wait for a user), and Wine's menu builder is off, so nothing is written into the
# user's home (desktop entries, file types). The program's exit code is this script's.
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: $0 <prefix folder> <program.exe> [arguments...] | --stop" >&2
    exit 2
fi
prefix="$1"
shift

if ! command -v wine >/dev/null 2>&1; then
    echo "wine-run: wine is not installed (Debian: wine wine64)" >&2
    exit 127
fi

export WINEPREFIX="$prefix"
if [[ "$1" == --stop ]]; then
    [[ -d "$prefix" ]] && wineserver --kill 2>/dev/null || true
    exit 0
fi
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
if [[ -n "${TAVLIN_WINE_DISPLAY:-}" ]]; then
    export DISPLAY="$TAVLIN_WINE_DISPLAY"
fi

mkdir -p "$(dirname "$prefix")"
{
    flock 9
    if [[ ! -e "$prefix/.tavlin-ready" ]]; then
        echo "wine-run: creating the Wine prefix $prefix (once)" >&2
        rm -rf "$prefix"
        # wineboot's own output is noise (a missing 32-bit loader is expected on a 64-bit-only
        # Wine); its exit code says whether the prefix works.
        wineboot --init >/dev/null 2>&1
        wineserver --wait
        touch "$prefix/.tavlin-ready"
    fi
} 9>"$prefix.lock"

# The session's Wine server and its helper programs (services, device host) outlive the test
# program: the server waits a few seconds for the next program, which saves starting it again
# for every test. They must not hold CTest's output pipe open meanwhile, or CTest would wait
# for them at every test; so the server starts with its output closed and the program writes
# to a file, shown when it ends.
wineserver --persistent=10 </dev/null >/dev/null 2>&1 || true
output="$(mktemp "$(dirname "$prefix")/wine-run.XXXXXX")"
trap 'rm -f "$output"' EXIT
status=0
wine "$@" </dev/null >"$output" 2>&1 || status=$?
cat "$output"
exit "$status"
