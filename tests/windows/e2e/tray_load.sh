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
for attempt in 1 2 3; do
    start_tavlin
    wait_until 60 tray_icons_are 1 || fail "no tray icon"
    wait_until 10 tray_icon_drawn && break
    echo "note (tray_load): Wine's tray host left the icon undrawn; start $attempt is made again"
    wineserver --kill 2>/dev/null || true
    wait_until 15 tray_icons_are 0 || fail "the undrawn icon stayed after Wine ended"
done
tray_icon_drawn || fail "Wine's tray host left the icon undrawn in three starts"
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
