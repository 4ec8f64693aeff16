#!/usr/bin/env bash
# A first run opens the language chooser instead of the main window; it cannot be closed
# from outside, and its cancel button ends the program, leaving the marker for next time.
source "$(dirname "$0")/lib.sh"
start_display
install_layout first-run
start_tavlin
wait_until 15 window_shown '^Language Changer$' || fail "the language chooser is not shown"
window_gone '^Tavlin - ' || fail "the main window is shown on a first run"
shot chooser
chooser=$(window '^Language Changer$')
press "$chooser" alt+F4
sleep 1
window_shown '^Language Changer$' || fail "the chooser closed from outside"
# The cancel button at the right of the bottom bar (Command3 in front of Command2).
click "$chooser" 270 330
wait_until 10 bash -c "! kill -0 $TAV_PID 2>/dev/null" || fail "cancel did not end the program"
[ -e "$APPDIR/START.1ST" ] || fail "the first-run marker is gone"
[ ! -e "$APPDIR/LANGUAGE.DRV" ] || fail "a language file was written"
pass
