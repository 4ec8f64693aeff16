#!/usr/bin/env bash
# The tray icon of the installed program, started minimised: a double-click brings the main
# window back; the right button opens the menu, whose view item shows the window and whose
# close item takes the icon away and ends the program.
source "$(dirname "$0")/lib.sh"
start_display
install_program
prepare_data_folder
printf '00110300700256\r\n' >"$DATA_DIR/TAVLIN.INI" # start minimised
start_tavlin_in_tray tray
sleep 1
shot tray
window_gone '^Tavlin - ' || fail "the main window is shown although start minimised is saved"

read -r x y <<<"$(tray_icon_centre)"
# Wine's tray host tells a double-click from two clicks by the system's double-click time;
# a busy machine may stretch the pair, and a person would then double-click again.
for try in 1 2 3; do
    xdotool mousemove "$x" "$y" click --repeat 2 --delay 60 1
    wait_until 5 window_shown '^Tavlin - ' && break
done
window_shown '^Tavlin - ' || fail "a double-click did not show the main window"
# The title-bar close (openbox closes on Alt+F4) hides it to the tray again.
press "$(window '^Tavlin - ')" alt+F4
wait_until 15 window_gone '^Tavlin - ' || fail "closing the window did not hide it"

# The menu is the program's window on screen that is not the main window; Wine gives it no
# keyboard focus, so its items are clicked: the view item first, the close item last.
menu_window() {
    local id
    for id in $(xdotool search --onlyvisible --class tavlin.exe 2>/dev/null); do
        [[ "$(xdotool getwindowname "$id")" == "Tavlin - "* ]] || { echo "$id"; return; }
    done
}
menu_open() { [ -n "$(menu_window)" ]; }
open_menu() {
    # Under Wine a right click that comes while another window takes the focus can be lost;
    # a person would click again.
    for try in 1 2 3; do
        xdotool mousemove "$x" "$y" click 3
        wait_until 5 menu_open && break
    done
    sleep 1
    menu=$(menu_window)
    [ -n "$menu" ] || fail "the right button opened no menu"
    menu_height=$(xdotool getwindowgeometry "$menu" | grep -Eo '[0-9]+x[0-9]+' | cut -dx -f2)
}
open_menu
shot menu
xdotool mousemove --window "$menu" 40 14 click 1
wait_until 15 window_shown '^Tavlin - ' || fail "the view item did not show the main window"
shot restored

open_menu
xdotool mousemove --window "$menu" 40 $((menu_height - 14)) click 1
wait_until 15 bash -c "! kill -0 $TAV_PID 2>/dev/null" || fail "the close item did not end the program"
wait_until 10 tray_icons_are 0 || fail "the icon stayed after the close item"
pass
