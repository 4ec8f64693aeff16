#!/usr/bin/env bash
# A StatusNotifierItem tray (KDE Plasma, GNOME with the AppIndicator extension, XFCE ...): our
# own watcher and host on a private session bus, and no XEmbed tray. Tavlin's item registers;
# its icon follows the level; the host's primary action (Activate) brings the hidden window
# back in the normal state; the menu is exported over DBusMenu with its items and captions,
# in two languages; a click on its close item ends the program and the item goes away. With the
# option on, the icon shows the load; a refused run from the command line is notified over
# the desktop's notification service.
source "$(dirname "$0")/sni_session.sh"
source "$(dirname "$0")/lib.sh"
sni() { "$TAVLIN_SNI_HOST" "$@"; }
assets=$TAVLIN_SOURCE_DIR/assets
icon() {
    sni icon red="$assets/tray_red.png" yellow="$assets/tray_yellow.png" \
        green="$assets/tray_green.png"
}
icon_is() { [ "$(icon)" = "$1" ]; }
events() { grep -c "^$1" "$WORK/sni.log" || true; }

# The menu as the tray reads it: the captions with their access keys marked "_", the submenu
# titled by line 39 of the language file, its quick sizes indented.
expected_menu() {
    local title
    title=$(sed -n 40p "$1" | tr -d '\r' | sed 's/_/__/g; s/&/_/g')
    printf '%s\n' "Visualizar ventana principal" "$title" "  8 Mb" "  16 Mb" "  32 Mb" \
        "  64 Mb" "  128 Mb" "  256 Mb" "  512 Mb" "-" "Ca_ncelar" "-" "_Cerrar"
}

# close_from_menu <what>: the close item, clicked in the exported menu, ends the program and
# takes the item away.
close_from_menu() {
    local gone
    gone=$(events item-unregistered)
    sni click _Cerrar || fail "$1: no close item to click"
    wait_until 10 bash -c "! kill -0 $TAV_PID 2>/dev/null" || fail "$1: the close item did not end the program"
    wait_until 10 eval '[ "$(events item-unregistered)" -gt "$gone" ]' ||
        fail "$1: the item stayed registered"
    [ -z "$(sni items)" ] || fail "$1: items left: $(sni items)"
}

start_display no-tray
# The program itself, not a subshell running it: the clean-up ends what it started.
"$TAVLIN_SNI_HOST" serve >"$WORK/sni.log" 2>&1 &
PIDS+=($!)
wait_until 10 grep -q '^serving' "$WORK/sni.log" || fail "the test tray did not start: $(cat "$WORK/sni.log")"

install_layout
# Start minimised, emergency and optimal level 99: the level is the emergency one.
printf '00100990990256\r\n' >"$APPDIR/TAVLIN.INI"
start_tavlin
wait_until 15 grep -q '^item-registered' "$WORK/sni.log" || fail "the item did not register"
[ "$(sni items | wc -l)" = 1 ] || fail "items: $(sni items)"
wait_until 10 icon_is red || fail "at the emergency level the icon shows $(icon)"
sleep 1
# In the tray: hidden, not minimised.
window_gone '^Tavlin - ' || fail "the window is shown although start minimised is saved"
[ -z "$(client_window '^Tavlin - ')" ] || fail "the hidden window is not withdrawn"

sni activate || fail "Activate failed"
wait_until 10 window_shown '^Tavlin - ' || fail "Activate did not show the window"
main=$(window '^Tavlin - ')
wm_state_is "$main" Normal || fail "after Activate the window is $(wm_state "$main")"
shot activated

# Emergency level 0, optimal level 1: the level becomes the optimal one.
before=$(events new-icon)
click "$main" 132 96 # the configuration panel
sleep 0.5
click "$main" 300 159 # txt_Level1
press "$main" ctrl+a 0
click "$main" 300 185 # txt_Level3
press "$main" ctrl+a 1
wait_until 10 icon_is green || fail "at the optimal level the icon shows $(icon)"
[ "$(events new-icon)" -gt "$before" ] || fail "the item announced no new icon"
shot optimal

# The StatusNotifierItem tray is a tray: minimising hides the window into it.
xdotool windowminimize "$main"
wait_until 10 window_gone '^Tavlin - ' || fail "minimising did not hide the window into the tray"
wait_until 10 wm_state_is "$main" Withdrawn || fail "minimised, the window is $(wm_state "$main")"
sni activate || fail "Activate failed"
wait_until 10 window_shown '^Tavlin - ' || fail "Activate did not bring the hidden window back"
wm_state_is "$main" Normal || fail "after Activate the window is $(wm_state "$main")"

diff <(expected_menu "$APPDIR/LANGUAGE.DRV") <(sni menu) >"$WORK/menu.diff" ||
    fail "the exported menu (English) differs: $(cat "$WORK/menu.diff")"
close_from_menu "English"

# Again in Spanish, shown at start.
cp "$APPDIR/lang/Espanol/Espanol.drv" "$APPDIR/LANGUAGE.DRV"
rm "$APPDIR/TAVLIN.INI"
start_tavlin
wait_until 15 eval '[ -n "$(sni items)" ]' || fail "the item did not register again"
wait_until 10 window_shown '^Tavlin - ' || fail "the main window is not shown"
diff <(expected_menu "$APPDIR/LANGUAGE.DRV") <(sni menu) >"$WORK/menu.diff" ||
    fail "the exported menu (Spanish) differs: $(cat "$WORK/menu.diff")"
shot spanish
close_from_menu "Spanish"

# The load in the icon, and a notification through the desktop's notification service, which
# reads bodies as markup: a refusal line that holds a tag reaches it escaped (the refusal of a
# block not larger than what is available, or of one that cannot be had).
awk 'NR == 92 || NR == 95 { sub(/\r$/, " <b>x</b>\r") } 1' "$APPDIR/lang/English/English.drv" >"$APPDIR/LANGUAGE.DRV"
printf '[Tray]\nShowLoad=true\n' >"$APPDIR/PREFERENCES.INI"
start_tavlin
wait_until 15 eval '[ -n "$(sni items)" ]' || fail "the item did not register with the load shown"
wait_until 10 icon_is unknown || fail "with the load shown the icon is still the plain $(icon)"
size=$(sni save-icon "$SHOTS/$E2E_NAME-load-icon.png") || fail "the item's icon could not be read"
[ "$size" -ge 22 ] || fail "the largest picture the host receives is $size px"
# A run that the command line asks for and that is refused is told of in a notification.
(cd "$APPDIR" && exec "$TAVLIN_EXE" --free 0) >"$WORK/free.out" 2>&1 || free_status=$?
[ "${free_status:-0}" = 1 ] || fail "tavlin --free 0 ended with ${free_status:-0}: $(cat "$WORK/free.out")"
wait_until 10 grep -q '^notify Optimisation refused|' "$WORK/sni.log" ||
    fail "no notification of the refusal: $(grep notify "$WORK/sni.log")"
IFS='|' read -r refusal icon _ <<<"$(grep '^notify Optimisation refused|' "$WORK/sni.log" | head -1 | cut -d'|' -f2-)"
[ "$icon" = dialog-warning ] || fail "the refusal came with the icon '$icon'"
case "$refusal" in
*' &lt;b&gt;x&lt;/b&gt;') ;;
*) fail "the notification's body is not escaped for the service: '$refusal'" ;;
esac
shown=$(printf '%s' "$refusal" | sed 's/&lt;/</g; s/&gt;/>/g; s/&amp;/\&/g')
grep -qxF "$shown" "$WORK/free.out" || fail "the notification says '$shown', the command: $(cat "$WORK/free.out")"
close_from_menu "the load shown"
pass
