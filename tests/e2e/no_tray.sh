#!/usr/bin/env bash
# A desktop without any tray host: Tavlin never withdraws its window, since nothing could
# bring it back. Start minimised, minimise and the title-bar close leave it minimised in the
# task bar (ICCCM state Iconic, never Withdrawn). When a tray host arrives later, the icon
# goes in and minimising hides the window into the tray again.
source "$(dirname "$0")/lib.sh"
start_display no-tray
install_layout
printf '00110300700256\r\n' >"$APPDIR/TAVLIN.INI" # start minimised
start_tavlin

wait_until 15 bash -c "[ -n \"\$(xdotool search --name '^Tavlin - ' 2>/dev/null)\" ]" ||
    fail "no main window"
wait_until 15 eval '[ -n "$(client_window "^Tavlin - ")" ]' || fail "the main window is not managed"
main=$(client_window '^Tavlin - ')
wait_until 10 wm_state_is "$main" Iconic ||
    fail "start minimised without a tray left the window $(wm_state "$main"), not minimised"
shot start-minimised

# iconic_stays: the window is minimised and stays so (a later withdrawal would show up here).
iconic_stays() {
    wait_until 10 wm_state_is "$main" Iconic || fail "$1: the window is $(wm_state "$main")"
    sleep 1
    wm_state_is "$main" Iconic || fail "$1: the window became $(wm_state "$main")"
    running "$TAV_PID" || fail "$1: the program ended"
}
restore() {
    xdotool windowactivate "$main" >/dev/null 2>&1 || true
    wait_until 10 wm_state_is "$main" Normal || fail "the window did not come back from the task bar"
    wait_until 10 window_shown '^Tavlin - ' || fail "the restored window is not viewable"
}

restore
shot restored
xdotool windowminimize "$main"
iconic_stays "minimise"
shot minimised

restore
# The title-bar close, as the window manager sends it (openbox closes on Alt+F4).
press "$main" alt+F4
iconic_stays "title-bar close"
shot closed

# A tray host arrives: the icon's retry puts the icon in, and the tray behaviour is back.
desktop_start_tray || fail "tray host did not come up"
wait_until 15 tray_icons_are 1 || fail "the icon did not go into the tray that arrived late"
restore
xdotool windowminimize "$main"
wait_until 10 window_gone '^Tavlin - ' || fail "with a tray, minimising did not hide the window"
wait_until 10 wm_state_is "$main" Withdrawn || fail "with a tray the window is $(wm_state "$main")"
shot hidden-to-tray

read -r x y < <(tray_icon_centre)
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
wait_until 10 window_shown '^Tavlin - ' || fail "a double-click on the late icon did not restore"
wm_state_is "$main" Normal || fail "the restored window is $(wm_state "$main")"
shot restored-from-tray
pass
