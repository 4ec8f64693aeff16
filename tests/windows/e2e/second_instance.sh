#!/usr/bin/env bash
# A second start shows the refusal box and ends after OK, while the first runs on with its one
# tray icon.
source "$(dirname "$0")/lib.sh"
start_display
install_program
prepare_data_folder
start_tavlin
first=$TAV_PID
wait_until 60 tray_icons_are 1 || fail "the first instance put no icon in the tray"

start_tavlin second
second=$TAV_PID
TAV_PID=$first
wait_until 30 window_shown '^Tavlin$' || fail "no refusal box"
shot refusal
press "$(window '^Tavlin$')" Return
wait_until 15 bash -c "! kill -0 $second 2>/dev/null" || fail "the second instance did not end"
running "$first" || fail "the first instance ended too"
wait_until 10 tray_icons_are 1 || fail "tray icons: $(tray_icons), expected 1"
pass
