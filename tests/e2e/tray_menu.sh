#!/usr/bin/env bash
# The tray icon: a double-click brings the hidden main window back; a right click opens the
# menu, whose close item takes the icon away and ends the program.
source "$(dirname "$0")/lib.sh"
start_display
install_layout
printf '00110300700256\r\n' >"$APPDIR/TAVLIN.INI" # start minimised
start_tavlin
wait_until 15 tray_icons_are 1 || fail "no tray icon"
window_gone '^Tavlin - ' || fail "the main window is shown although start minimised is saved"

read -r x y <<<"$(tray_icon_centre)"
xdotool mousemove "$x" "$y" click 1
sleep 1
window_gone '^Tavlin - ' || fail "a single click showed the main window"
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
wait_until 10 window_shown '^Tavlin - ' || fail "a double-click did not show the main window"

xdotool mousemove "$x" "$y" click 3
sleep 1
shot menu
# "&Cerrar": its access key closes the program from the open menu.
xdotool key c
wait_until 10 bash -c "! kill -0 $TAV_PID 2>/dev/null" || fail "the close item did not end the program"
wait_until 10 tray_icons_are 0 || fail "the icon stayed after the close item"
pass
