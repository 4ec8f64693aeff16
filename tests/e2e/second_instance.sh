#!/usr/bin/env bash
# A second start shows the refusal box and ends after OK, while the first runs on.
source "$(dirname "$0")/lib.sh"
start_display
install_layout
start_tavlin
first=$TAV_PID
wait_until 15 tray_icons_are 1 || fail "the first instance put no icon in the tray"

(cd "$APPDIR" && exec "$TAVLIN_EXE") >"$WORK/second.log" 2>&1 &
second=$!
wait_until 15 window_shown '^Tavlin$' || fail "no refusal box"
shot refusal
press "$(window '^Tavlin$')" Return
wait_until 10 bash -c "! kill -0 $second 2>/dev/null" || fail "the second instance did not end"
wait "$second" && code=0 || code=$?
[ "$code" = 0 ] || fail "the second instance ended with $code"
running "$first" || fail "the first instance ended too"
wait_until 10 tray_icons_are 1 || fail "tray icons: $(tray_icons), expected 1"
pass
