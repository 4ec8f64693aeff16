#!/usr/bin/env bash
# The global shortcut: Ctrl+Alt+M starts a tray run from anywhere on the desktop (the hidden
# window comes up for it); another combination does not. A combination that another program
# holds is reported and left to that program.
source "$(dirname "$0")/lib.sh"
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || skip "python3-xlib is not installed"
start_display
install_layout
printf '00110300700256\r\n' >"$APPDIR/TAVLIN.INI" # start minimised: a run shows the window

start_tavlin
wait_until 15 tray_icons_are 1 || fail "no tray icon"
sleep 1
window_gone '^Tavlin - ' || fail "the main window is shown although start minimised is saved"
xdotool key ctrl+alt+n
sleep 1
window_gone '^Tavlin - ' || fail "Ctrl+Alt+N showed the main window"
# The run may be refused on a small machine: the window shows for it all the same.
xdotool key ctrl+alt+m
wait_until 10 window_shown '^Tavlin - ' || fail "Ctrl+Alt+M did not start a run"
shot run
grep -q 'holds the shortcut' "$WORK/tavlin.log" && fail "a free shortcut was reported as held"
kill "$TAV_PID"
wait "$TAV_PID" 2>/dev/null || true
wait_until 10 tray_icons_are 0 || fail "the icon stayed after the end"

# Another program holds Ctrl+Alt+M before Tavlin starts.
/usr/bin/python3 "$(dirname "$0")/key_holder.py" m >"$WORK/holder.out" 2>&1 &
PIDS+=($!)
wait_until 10 grep -q '^held' "$WORK/holder.out" || fail "the holder did not grab: $(cat "$WORK/holder.out")"
start_tavlin
wait_until 15 tray_icons_are 1 || fail "no tray icon beside the holder"
wait_until 10 grep -q 'another program holds the shortcut Ctrl+Alt+M' "$WORK/tavlin.log" ||
    fail "the held shortcut was not reported: $(cat "$WORK/tavlin.log")"
xdotool key ctrl+alt+m
wait_until 10 grep -q '^pressed' "$WORK/holder.out" || fail "the holder lost its shortcut"
sleep 1
window_gone '^Tavlin - ' || fail "Tavlin took the shortcut another program holds"
# The configuration panel, which says so beside the field, for a look.
read -r x y <<<"$(tray_icon_centre)"
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
wait_until 10 window_shown '^Tavlin - ' || fail "a double-click did not show the main window"
click "$(window '^Tavlin - ')" 133 96
sleep 1
shot held-elsewhere
pass
