#!/usr/bin/env bash
# A normal start shows the main window; with "start minimised" saved, only the tray icon.
source "$(dirname "$0")/lib.sh"
start_display
install_layout
start_tavlin
wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown"
wait_until 15 tray_icons_are 1 || fail "tray icons: $(tray_icons), expected 1"
shot shown
kill "$TAV_PID"
wait "$TAV_PID" 2>/dev/null || true
wait_until 10 tray_icons_are 0 || fail "the icon stayed after the program ended"

# Check3 (start minimised) is the third character of the options line.
printf '00110300700256\r\n' >"$APPDIR/TAVLIN.INI"
start_tavlin
wait_until 15 tray_icons_are 1 || fail "no tray icon when starting minimised"
sleep 1
window_gone '^Tavlin - ' || fail "the main window is shown although start minimised is saved"
shot minimised
pass
