#!/usr/bin/env bash
# Tavlin as a native Wayland client under Weston, a compositor without any tray.
#
# Weston's headless backend: a start with "start minimised" saved asks for the window to be
# minimised and never withdraws it, since no tray could bring it back (Weston ignores a
# minimise request that comes before a window's first frame, so there the window shows); a
# normal start draws the main window. Weston's headless backend has no seat, so nothing can be clicked there: the
# interactive part runs the same compositor on its X11 backend inside a private X server,
# whose pointer and keyboard Weston passes on to its clients as a Wayland seat. There: a first
# run through the language chooser to the main window, the panels, the About window, and the
# window's own minimise and close buttons, which leave it minimised.
#
# The compositor's protocol log (weston-debug proto) tells a minimised window
# (xdg_toplevel.set_minimized) from a withdrawn one (xdg_toplevel.destroy); its scene graph
# (weston-debug scene-graph) tells where the windows are. Screenshots by weston-screenshooter.
source "$(dirname "$0")/lib.sh"
command -v weston >/dev/null && command -v weston-screenshooter >/dev/null ||
    skip "weston is not installed"

mkdir -p "$WORK/shots"
shot() {
    (cd "$WORK/shots" && rm -f ./*.png && weston-screenshooter >/dev/null 2>&1) &&
        mv "$WORK/shots"/*.png "$SHOTS/$E2E_NAME-$1.png"
}

# start_wayland_tavlin: Tavlin on the compositor, with no X server to fall back to.
start_wayland_tavlin() {
    (cd "$APPDIR" && exec env -u DISPLAY QT_QPA_PLATFORM=wayland "$TAVLIN_EXE") \
        >"$WORK/tavlin.log" 2>&1 &
    TAV_PID=$!
}
stop_tavlin() {
    kill "$TAV_PID" 2>/dev/null || true
    wait "$TAV_PID" 2>/dev/null || true
}

start_protocol_log() {
    weston-debug proto >"$WORK/proto.log" 2>&1 &
    PIDS+=($!)
    wait_until 10 grep -q . "$WORK/proto.log" || true
}

# The last toplevel titled exactly <title>: "<log line> <client> xdg_toplevel@<n>". Object
# numbers come back into use once freed, so what follows is read from that line on.
toplevel() {
    grep -n -F "set_title(\"$1\")" "$WORK/proto.log" | tail -1 |
        sed -n 's/^\([0-9]*\):.*client \(0x[0-9a-f]*\) rq \(xdg_toplevel@[0-9]*\)\..*/\1 \2 \3/p'
}
main_toplevel() { toplevel 'Tavlin - (free your memory)'; }
# requested <toplevel> <request>: the client made that request on the toplevel since it was
# titled.
requested() {
    local line client object
    read -r line client object <<<"$1"
    tail -n "+$line" "$WORK/proto.log" | grep -q -F "client $client rq $object.$2("
}

# minimised_not_withdrawn <what>: the main window asked to be minimised, kept its toplevel,
# and the program goes on.
minimised_not_withdrawn() {
    local main
    main=$(main_toplevel)
    [ -n "$main" ] || fail "$1: no main window"
    wait_until 10 requested "$main" set_minimized || fail "$1: the window was not minimised"
    sleep 1
    ! requested "$main" destroy || fail "$1: the window was withdrawn"
    running "$TAV_PID" || fail "$1: the program ended"
}

# The top left corner of the window titled <title> on the output, from the scene graph.
view_origin() {
    timeout 5 weston-debug scene-graph 2>/dev/null |
        awk -v title="top-level window '$1'" '
            index($0, title) { found = 1; next }
            found && /position:/ { gsub(/[(),]/, " "); print $2, $3; exit }'
}
view_shown() { [ -n "$(view_origin "$1")" ]; }
# The right edge of the window titled <title> on the output.
view_right() {
    timeout 5 weston-debug scene-graph 2>/dev/null |
        awk -v title="top-level window '$1'" '
            index($0, title) { found = 1; next }
            found && /position:/ { gsub(/[(),]/, " "); print $5; exit }'
}

###############################################################################
# Headless backend.
###############################################################################
desktop_start_weston headless-backend.so --use-pixman --width=1024 --height=768 ||
    fail "weston (headless) did not start"
start_protocol_log
install_layout
printf '00110300700256\r\n' >"$APPDIR/TAVLIN.INI" # start minimised
start_wayland_tavlin
wait_until 15 eval '[ -n "$(main_toplevel)" ]' || fail "no main window: $(cat "$WORK/tavlin.log")"
minimised_not_withdrawn "start minimised without a tray"
shot headless-start-minimised
stop_tavlin

rm "$APPDIR/TAVLIN.INI"
start_wayland_tavlin
wait_until 15 view_shown 'Tavlin - (free your memory)' || fail "the main window is not drawn"
sleep 1
shot headless-main-window
stop_tavlin
desktop_stop

###############################################################################
# X11 backend, driven through the compositor's seat.
###############################################################################
# Weston's X11 backend moves its pointer by the difference between successive X pointer
# positions; it takes an absolute position only when the X pointer enters its window. When the
# window maps under the pointer (Xvfb starts it at the centre of the screen), that entry can be
# handled before weston has set up the output's coordinates: the position comes out as not a
# number, the compositor's pointer stays at the top left corner, and from then on every click
# lands off by the X pointer's first position. So the X screen has a strip below the
# compositor's window where the pointer waits while weston starts; it enters the window once
# the desktop shell is up, and a step inside it must reach the shell's background at the point
# meant, which tells that the compositor's pointer follows the X pointer.
WESTON_WIDTH=1024
WESTON_HEIGHT=768
OUTSIDE_X=$((WESTON_WIDTH / 2))
OUTSIDE_Y=$((WESTON_HEIGHT + 16))
desktop_start_x "${WESTON_WIDTH}x$((WESTON_HEIGHT + 32))x24" || fail "X server did not come up"
xdotool mousemove "$OUTSIDE_X" "$OUTSIDE_Y"
desktop_start_weston x11-backend.so --use-pixman --width="$WESTON_WIDTH" --height="$WESTON_HEIGHT" ||
    fail "weston (X11) did not start"
start_protocol_log
compositor=$(xwininfo -root -tree | awk '/"Weston Compositor/ { print $1; exit }')
[ -n "$compositor" ] || fail "no compositor window"

# pointer_enters <x> <y>: the X pointer from outside the compositor's window into it at <x> <y>
# (an absolute position for weston), then one pixel further; true once the shell's background,
# which covers the output from its corner, has been told of the pointer at that second point.
pointer_enters() {
    xdotool mousemove "$OUTSIDE_X" "$OUTSIDE_Y"
    xdotool mousemove --window "$compositor" "$1" "$2"
    xdotool mousemove --window "$compositor" $(($1 + 1)) $(($2 + 1))
    wait_until 1 grep -q -E \
        "ev wl_pointer@[0-9]+\.motion\([0-9]+, $(($1 + 1))\.000000, $(($2 + 1))\.000000\)" \
        "$WORK/proto.log"
}
entered=
for _ in $(seq 15); do
    if pointer_enters 500 600; then
        entered=yes
        break
    fi
done
# Nothing of Tavlin runs yet: a compositor that does not follow the X pointer is the host's.
[ -n "$entered" ] || skip "weston's X11 backend does not follow the X pointer on this host"

# wl_click <title> <x> <y> [decorated]: a click at a point of a window; the point is counted
# from the corner of the window's content, below the title bar that Qt draws itself (3 pixels
# of border, 30 of title) unless the window has no frame.
DECORATION_X=3
DECORATION_Y=30
wl_click() {
    local origin x y
    origin=$(view_origin "$1")
    [ -n "$origin" ] || fail "no window '$1' to click"
    read -r x y <<<"$origin"
    if [ "${4:-decorated}" = decorated ]; then
        x=$((x + DECORATION_X))
        y=$((y + DECORATION_Y))
    fi
    xdotool mousemove --window "$compositor" $((x + $2)) $((y + $3)) click "${5:-1}"
}

rm -rf "$APPDIR"
mkdir -p "$APPDIR"
install_layout first-run
start_wayland_tavlin
wait_until 15 view_shown 'Language Changer' || fail "the language chooser is not shown"
sleep 1
shot chooser
# The tree starts at the start-up folder: "lang", then the language folders below it: a click
# on "lang", the folder's name typed, which the tree finds, and Enter, which opens it.
wl_click 'Language Changer' 86 86
sleep 0.3
xdotool type --delay 60 Espanol
sleep 0.3
xdotool key Return
sleep 1
shot folder-opened
wl_click 'Language Changer' 166 305 # OK
wait_until 10 view_shown 'Tavlin - (free your memory)' || fail "no main window after the chooser"
cmp -s "$APPDIR/LANGUAGE.DRV" "$APPDIR/lang/Espanol/Espanol.drv" ||
    fail "LANGUAGE.DRV is not the Spanish language file"
[ ! -e "$APPDIR/START.1ST" ] || fail "the first-run marker is still there"
sleep 1
shot main-window

main='Tavlin - (free your memory)'
wl_click "$main" 132 96 # configuration
sleep 0.5
shot configuration
wl_click "$main" 316 96 # log
sleep 0.5
shot log
wl_click "$main" 316 96
wl_click "$main" 45 96 # details
sleep 0.5
shot details

# The About picture, 25 pixels in from the window's right edge, however wide the language's
# texts make the window.
read -r left _ <<<"$(view_origin "$main")"
right=$(view_right "$main")
[ -n "$right" ] || fail "the main window's right edge is not known"
wl_click "$main" $((${right%.*} - 25 - ${left%.*} - DECORATION_X)) 32 # the About picture
# The About window: the one window on screen now, whatever its (never displayed) title.
other_title() {
    timeout 5 weston-debug scene-graph 2>/dev/null |
        sed -n "s/.*top-level window '\(.*\)' of .*/\1/p" | grep -v -x -F "$main" | head -1
}
wait_until 10 eval '[ -n "$(other_title)" ]' || fail "the About window is not shown"
about=$(other_title)
! view_shown "$main" || fail "the main window stayed with the About window"
sleep 1
shot about
wl_click "$about" 382 259 frameless # its close button, bottom right
wait_until 10 view_shown "$main" || fail "closing the About window did not bring the main window back"

# title_button <from the right>: a click on a button of the title bar Qt draws, counted in
# pixels from the main window's right edge.
title_button() {
    local x y right
    read -r x y <<<"$(view_origin "$main")"
    right=$(view_right "$main")
    [ -n "$right" ] || fail "the main window's right edge is not known"
    xdotool mousemove --window "$compositor" $((${right%.*} - $1)) $((${y%.*} + 15)) click 1
}

# The window's own minimise button, right of the title.
title_button 63
minimised_not_withdrawn "the minimise button"
! view_shown "$main" || fail "the minimised window is still on screen"
shot minimised
stop_tavlin

# The window's own close button, on a fresh start (a minimised window comes back only
# through the compositor).
start_wayland_tavlin
wait_until 15 view_shown "$main" || fail "the main window is not shown on the second start"
title_button 17
minimised_not_withdrawn "the close button"
shot closed
pass
