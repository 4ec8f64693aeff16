#!/usr/bin/env bash
# Go with the size "1" is refused (a block must be larger than the available memory), and the
# program goes on sampling: the load graph keeps moving.
source "$(dirname "$0")/lib.sh"
start_display
install_layout
start_tavlin
wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown"
main=$(window '^Tavlin - ')
sleep 2
# The Go button's access key; the size field starts at "1".
press "$main" alt+g
sleep 1
shot refused
running "$TAV_PID" || fail "the program ended after Go"

# The graph panel lies right above the footer: two looks three seconds apart differ.
eval "$(xdotool getwindowgeometry --shell "$main")"
graph() { import -window root -crop "330x80+$((X + 16))+$((Y + HEIGHT - 120))" "$WORK/$1.png"; }
graph graph1
sleep 3
graph graph2
changed=$(compare -metric AE "$WORK/graph1.png" "$WORK/graph2.png" null: 2>&1 || true)
[ "${changed%% *}" != 0 ] || fail "the load graph stood still after the refusal"
shot sampling
pass
