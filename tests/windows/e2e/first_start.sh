#!/usr/bin/env bash
# The installed program's first start, from another folder than its own (as the Start menu
# starts it): its data folder %LOCALAPPDATA%\Tavlin is made with the languages and the
# first-run marker, the chooser comes up, and the language picked becomes LANGUAGE.DRV there;
# the main window and the tray icon follow. Nothing is written beside the program.
source "$(dirname "$0")/lib.sh"
start_display
install_program
start_tavlin
wait_until 60 window_shown '^Language Changer$' || fail "the language chooser is not shown"
[ -d "$DATA_DIR/lang/Espanol" ] || fail "the data folder has no copy of the languages"
chooser=$(window '^Language Changer$')
sleep 1
shot chooser
choose_language "$chooser" Espanol
wait_until 15 window_gone '^Language Changer$' || fail "OK did not close the chooser"
wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown after OK"
cmp -s "$DATA_DIR/LANGUAGE.DRV" "$PROGRAM_DIR/lang/Espanol/Espanol.drv" ||
    fail "LANGUAGE.DRV is not the Spanish language file"
[ ! -e "$DATA_DIR/START.1ST" ] || fail "the first-run marker is still there"
[ -z "$(find "$PROGRAM_DIR" -maxdepth 1 -iname '*.drv' -o -maxdepth 1 -iname '*.ini')" ] ||
    fail "files were written beside the program"
wait_until 15 tray_icons_are 1 || fail "tray icons: $(tray_icons), expected 1"
sleep 2
shot main-window
running "$TAV_PID" || fail "the program ended"
pass
