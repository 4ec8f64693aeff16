#!/usr/bin/env bash
# The tray icon: a double-click brings the hidden main window back; a right click opens the
# menu, whose close item takes the icon away and ends the program. The icon writes the memory
# load in it when the option is on.
source "$(dirname "$0")/lib.sh"
start_display
install_layout
printf '00110300700256\r\n' >"$APPDIR/TAVLIN.INI" # start minimised
printf '[Tray]\nShowLoad=true\n' >"$APPDIR/PREFERENCES.INI"
start_tavlin
wait_until 15 tray_icons_are 1 || fail "no tray icon"
window_gone '^Tavlin - ' || fail "the main window is shown although start minimised is saved"

# The icon as the XEmbed tray shows it, eight times enlarged for a look.
icon=$(xwininfo -tree -id "$(tray_panel)" | grep -F "$TRAY_ICON_CLASS" | head -1 | awk '{ print $1 }')
sleep 2
import -window "$icon" "$SHOTS/$E2E_NAME-load-icon.png"
convert "$SHOTS/$E2E_NAME-load-icon.png" -filter point -resize 800% "$SHOTS/$E2E_NAME-load-icon-8x.png"
colours=$(convert "$SHOTS/$E2E_NAME-load-icon.png" -format '%k' info:)
[ "$colours" -gt 4 ] || fail "the tray icon shows only $colours colours"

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
