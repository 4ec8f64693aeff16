#!/usr/bin/env bash
# The portable zip: unpacked anywhere, with its marker file beside the program, Tavlin keeps
# its files in its own folder, and makes no folder in %LOCALAPPDATA%.
source "$(dirname "$0")/lib.sh"
start_display
install_portable
start_tavlin
wait_until 60 window_shown '^Language Changer$' || fail "the language chooser is not shown"
choose_language "$(window '^Language Changer$')" Espanol
wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown after OK"
cmp -s "$WORK/portable/LANGUAGE.DRV" "$WORK/portable/lang/Espanol/Espanol.drv" ||
    fail "LANGUAGE.DRV beside the program is not the Spanish language file"
[ ! -e "$WORK/portable/START.1ST" ] || fail "the first-run marker is still there"
[ ! -e "$DATA_DIR" ] || fail "the portable program made %LOCALAPPDATA%\\Tavlin"
pass
