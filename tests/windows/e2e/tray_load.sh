#!/usr/bin/env bash
# The load in the tray icon under Windows at 150 % scaling (LogPixels 144, the default on most
# laptops): the tray asks for 24 px pictures, which Tavlin draws at that size, and the icon
# writes the memory load on the level's colour.
source "$(dirname "$0")/lib.sh"
DESKTOP_KEY='HKCU\Control Panel\Desktop'
# The scaling is the prefix's; the clean-up puts the usual 96 back for the tests that follow.
restore_scaling() {
    DISPLAY= wine reg add "$DESKTOP_KEY" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || true
    wine_cleanup
}
trap restore_scaling EXIT
DISPLAY= wine reg add "$DESKTOP_KEY" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null ||
    fail "the scaling could not be set"
wineserver --kill 2>/dev/null || true

start_display
install_program
prepare_data_folder
printf '00110300700256\r\n' >"$DATA_DIR/TAVLIN.INI" # start minimised
printf '[Tray]\r\nShowLoad=true\r\n' >"$DATA_DIR/PREFERENCES.INI"
start_tavlin_in_tray tray_load
sleep 2

id=$(xwininfo -tree -id "$(tray_panel)" | grep -F "$TRAY_ICON_CLASS" | head -1 | awk '{ print $1 }')
import -window "$id" "$SHOTS/$E2E_NAME-icon.png"
convert "$SHOTS/$E2E_NAME-icon.png" -filter point -resize 800% "$SHOTS/$E2E_NAME-icon-8x.png"
shot tray
# At 150 % the slot is 24 px or more; a picture drawn for 16 px and scaled up would show
# few colours, the digits on the level's colour many more.
size=$(identify -format '%w' "$SHOTS/$E2E_NAME-icon.png")
[ "$size" -ge 24 ] || fail "the tray slot is $size px at 150 %"
colours=$(convert "$SHOTS/$E2E_NAME-icon.png" -format '%k' info:)
[ "$colours" -gt 8 ] || fail "the icon shows only $colours colours"
pass
