#!/usr/bin/env bash
# A first run: open a language folder in the chooser and press OK. The folder's language file
# becomes LANGUAGE.DRV, the first-run marker is gone, one icon is in the tray and the main
# window shows, in that language.
source "$(dirname "$0")/lib.sh"
start_display
install_layout first-run
start_tavlin
wait_until 15 window_shown '^Language Changer$' || fail "the language chooser is not shown"
chooser=$(window '^Language Changer$')
sleep 1
# The tree starts at the start-up folder: "lang", then the language folders below it.
open_language "$chooser" Espanol
sleep 1
shot folder-opened
# OK, left of Refresh under the folder tree.
click "$chooser" 166 305
wait_until 10 window_gone '^Language Changer$' || fail "OK did not close the chooser"
wait_until 10 window_shown '^Tavlin - ' || fail "the main window is not shown after OK"
cmp -s "$APPDIR/LANGUAGE.DRV" "$APPDIR/lang/Espanol/Espanol.drv" ||
    fail "LANGUAGE.DRV is not the Spanish language file"
[ ! -e "$APPDIR/START.1ST" ] || fail "the first-run marker is still there"
wait_until 10 tray_icons_are 1 || fail "tray icons: $(tray_icons), expected 1"
shot main-window
running "$TAV_PID" || fail "the program ended"
pass
