#!/usr/bin/env bash
# Save in the configuration panel writes TAVLIN.INI, first with the start values' line; after
# ticking "start minimised" and saving again, the next start reads it and shows only the icon.
source "$(dirname "$0")/lib.sh"
start_display
install_layout
start_tavlin
wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown"
main=$(window '^Tavlin - ')
# The configuration button, second of the four picture buttons under the header.
click "$main" 132 96
sleep 0.5
shot config

save_options 1
[ "$(od -An -c "$APPDIR/TAVLIN.INI" | tr -s ' ')" = " 0 0 0 1 0 3 0 0 7 0 0 2 5 6 \r \n" ] ||
    fail "TAVLIN.INI holds $(od -An -c "$APPDIR/TAVLIN.INI")"

# "Start minimised", the last check box of the panel.
click "$main" 22 304
save_options 2
[ "$(head -c 14 "$APPDIR/TAVLIN.INI")" = 00110300700256 ] ||
    fail "TAVLIN.INI holds $(cat "$APPDIR/TAVLIN.INI") after ticking start minimised"

kill "$TAV_PID"
wait "$TAV_PID" 2>/dev/null || true
start_tavlin
wait_until 15 tray_icons_are 1 || fail "no tray icon after the restart"
sleep 1
window_gone '^Tavlin - ' || fail "the saved start-minimised flag was not read"
pass
