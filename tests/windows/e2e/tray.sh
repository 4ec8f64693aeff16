#!/usr/bin/env bash
# The tray icon of the installed program, started minimised: a double-click brings the main
# window back; the right button opens the menu, whose view item shows the window and whose
# close item takes the icon away and ends the program.
source "$(dirname "$0")/lib.sh"
start_display
install_program
prepare_data_folder
printf '00110300700256\r\n' >"$DATA_DIR/TAVLIN.INI" # start minimised
start_tavlin
wait_until 60 tray_icons_are 1 || fail "no tray icon"
sleep 1
window_gone '^Tavlin - ' || fail "the main window is shown although start minimised is saved"

read -r x y <<<"$(tray_icon_centre)"
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
wait_until 15 window_shown '^Tavlin - ' || fail "a double-click did not show the main window"
# The title-bar close hides it to the tray again.
xdotool windowclose "$(window '^Tavlin - ')" 2>/dev/null || press "$(window '^Tavlin - ')" alt+F4
wait_until 15 window_gone '^Tavlin - ' || fail "closing the window did not hide it"

xdotool mousemove "$x" "$y" click 3
sleep 2
shot menu
# The first item shows the main window.
xdotool key Down Return
wait_until 15 window_shown '^Tavlin - ' || fail "the view item did not show the main window"
shot restored

xdotool mousemove "$x" "$y" click 3
sleep 2
# "&Cerrar": its access key closes the program from the open menu.
xdotool key c
wait_until 15 bash -c "! kill -0 $TAV_PID 2>/dev/null" || fail "the close item did not end the program"
wait_until 10 tray_icons_are 0 || fail "the icon stayed after the close item"
pass
