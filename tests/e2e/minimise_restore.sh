#!/usr/bin/env bash
# Minimising hides the main window; a double-click on the tray icon brings it back.
source "$(dirname "$0")/lib.sh"
start_display
install_layout
start_tavlin
wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown"
wait_until 15 tray_icons_are 1 || fail "no tray icon"
main=$(window '^Tavlin - ')
shot before
xdotool windowminimize "$main"
wait_until 10 window_gone '^Tavlin - ' || fail "the minimised window is still mapped"
shot minimised

read -r x y < <(tray_icon_centre)
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
wait_until 10 window_shown '^Tavlin - ' || fail "a double-click on the tray icon did not restore the window"
shot restored
running "$TAV_PID" || fail "the program ended"
pass
