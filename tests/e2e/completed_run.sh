#!/usr/bin/env bash
# Runs that complete, as a person sees them, on a machine with a swap file and a memory cgroup
# in which a busy program holds most of the memory: a run typed into the size field and a run
# from the tray's quick sizes. During a run the window shows its figures and an advancing
# progress bar, draws again what is uncovered and answers the window manager's pings, and the
# tray icon shows the busy picture until the run has ended; the busy program's pages go to
# swap and nothing is killed; the log holds each run's entries;
# after the tray run one double-click on the tray icon shows the window; `tavlin --free` hands
# its run to the running program and prints the run's log entries.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/memory_rig.sh"

[ "$(id -u)" = 0 ] || skip "needs root for a swap file and a memory cgroup"
rig_swap_on 4096 || skip "the kernel refused a swap file in /var/tmp"
rig_cgroup 2560 3072 || skip "no memory cgroup could be made"
rig_holder 2048 || fail "the busy program did not start: $(cat "$WORK/holder.log")"
start_session_bus || fail "no session bus"
start_display
install_layout
# The group is past the emergency level from the start: automatic optimisation off, so that
# no run starts by itself and the test chooses when one does.
printf '00000300700256\r\n' >"$APPDIR/TAVLIN.INI"
start_tavlin_in_group
wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown"
wait_until 15 tray_icons_are 1 || fail "no tray icon"
main=$(window '^Tavlin - ')
# The checks below read the controls from their own shells.
export -f run_progress controls
export PROBE
wait_until 20 bash -c 'controls | grep -q .' || fail "Tavlin's controls cannot be read"
sleep 2
shot before

# A crop of the screen: crop <name> <x> <y> <w> <h>.
crop() { import -window root -crop "$4x$5+$2+$3" +repage "$SHOTS/$E2E_NAME-$1.png"; }
# Mean brightness (0 to 1) and its spread over a picture.
brightness() { convert "$1" -colorspace Gray -format '%[fx:mean] %[fx:standard_deviation]' info:; }
# A crop that shows text on a white ground: bright on the whole, but not one flat colour.
shows_text() {
    local mean spread
    read -r mean spread <<<"$(brightness "$1")"
    awk -v m="$mean" -v s="$spread" 'BEGIN { exit !(m > 0.6 && s > 0.05) }'
}
# Pixels of a picture near the blue of the tray's busy picture.
busy_blue() {
    convert "$1" -alpha off -fuzz 12% -fill black +opaque '#356AC4' -fill white -opaque '#356AC4' \
        -format '%[fx:round(mean*w*h)]' info:
}
# The tray icon as the level shows it, before any run.
read -r tx ty tw th <<<"$(tray_icon_box)"
crop tray-before "$tx" "$ty" "$tw" "$th"
blue_before=$(busy_blue "$SHOTS/$E2E_NAME-tray-before.png")
# The tray icon shows its level again: no more of the busy blue than before the run.
tray_not_busy() {
    crop tray-after "$tx" "$ty" "$tw" "$th"
    [ "$(busy_blue "$SHOTS/$E2E_NAME-tray-after.png")" -le "$blue_before" ]
}

# The figure rows: the extents of the first label that shows a figure in bytes.
figures_box() {
    controls | awk -F'|' '$1 == "label" && $2 ~ / Bytes$/ { print $6, $7, $8, $9; exit }'
}

# The kernel's first choice when memory runs out only while a run holds its block.
oom_score() { cat "/proc/$TAV_PID/oom_score_adj"; }
start_score=$(oom_score)
[ "$start_score" != 1000 ] || fail "Tavlin is the kernel's first choice while it only watches"

# --- A run of 2500 MB, far more than the group has free --------------------------------------
# The size field: the only text field on screen while the details are shown.
read -r fx fy fw fh <<<"$(controls | awk -F'|' '$1 == "text" { print $6, $7, $8, $9; exit }')"
[ -n "${fh:-}" ] || fail "the size field is not on screen"
xdotool mousemove $((fx + fw / 2)) $((fy + fh / 2)) click 1
press "$main" ctrl+a
xdotool type 2500
press "$main" alt+g
go_pressed=$(date +%s.%N)

wait_until 30 bash -c 'v=$(run_progress | cut -d" " -f1); [ -n "$v" ] && [ "$v" -gt 0 ]' ||
    fail "the run's progress bar did not move"
read -r v1 max bx by bw bh <<<"$(run_progress)"
[ "$(oom_score)" = 1000 ] || fail "the run's block does not make Tavlin the kernel's first choice ($(oom_score))"
shot mid-run-1
crop bar-1 "$bx" "$by" "$bw" "$bh"
# The tray icon says that Tavlin is working: an eighth of it at least in the busy blue.
crop tray-mid-run "$tx" "$ty" "$tw" "$th"
blue_mid_run=$(busy_blue "$SHOTS/$E2E_NAME-tray-mid-run.png")
[ "$blue_mid_run" -ge $((blue_before + tw * th / 8)) ] ||
    fail "the tray icon does not show the run ($blue_mid_run busy pixels, $blue_before before)"
read -r gx gy gw gh <<<"$(figures_box)"
crop figures-mid-run "$gx" "$gy" "$gw" "$gh"
shows_text "$SHOTS/$E2E_NAME-figures-mid-run.png" || fail "the figures are not on screen during the run"

# Another window covers part of the figures and goes away: the area is drawn again at once.
eval "$(xdotool getwindowgeometry --shell "$main")"
$PROBE cover $((X + 10)) $((Y + 80)) 300 160 0.3 "$WORK/uncovered.ppm" ||
    fail "an area uncovered during the run was not drawn again within half a second"
convert "$WORK/uncovered.ppm" "$SHOTS/$E2E_NAME-uncovered.png"
$PROBE ping "$main" 1000 || fail "the window did not answer the window manager's ping during the run"

# A key typed during the run waits: the size field still shows 2500, and gets the key after.
xdotool type 9
sleep 0.5
size_field() { controls | awk -F'|' '$1 == "text" { print $3; exit }'; }
export -f size_field
[ "$(size_field)" = 2500 ] || fail "a key typed during the run was handled at once"
read -r v2 _ <<<"$(run_progress)"
shot mid-run-2
crop bar-2 "$bx" "$by" "$bw" "$bh"
[ "$v2" -gt "$v1" ] && [ "$v2" -lt "$max" ] || fail "the progress did not advance during the run ($v1, then $v2 of $max)"
changed=$(compare -metric AE "$SHOTS/$E2E_NAME-bar-1.png" "$SHOTS/$E2E_NAME-bar-2.png" null: 2>&1 || true)
[ "${changed%% *}" != 0 ] || fail "the progress bar on screen stood still during the run"

wait_until 240 bash -c '[ "$(run_progress | cut -d" " -f1)" = 0 ]' || fail "the run did not end"
awk -v from="$go_pressed" -v to="$(date +%s.%N)" 'BEGIN { printf "the run of 2500 MB took about %.1f s\n", to - from }'
wait_until 5 tray_not_busy || fail "the tray icon still shows the run after its end"
wait_until 10 bash -c '[ "$(size_field)" = 25009 ]' ||
    fail "the key typed during the run was not handled after it (the field shows $(size_field))"
shot after-run
running "$TAV_PID" || fail "Tavlin ended during the run"
running "$HOLDER_PID" || fail "the busy program was ended"
[ "$(oom_score)" = "$start_score" ] || fail "after the run the OOM score is $(oom_score), not $start_score"
swapped_after_go=$(swapped_kib "$HOLDER_PID")
[ "${swapped_after_go:-0}" -gt 0 ] || fail "none of the busy program's pages went to swap"

# The log holds the run's entries, in order.
entries_in_order() {
    local log
    log=$($PROBE texts Tavlin)
    echo "$log" >"$WORK/log.txt"
    awk -v want="$1" '
        BEGIN { n = split("Optimisation started:|Memory load before:|Available memory:|Optimisation finished:|Memory load after:", step, "|") }
        index($0, step[i + 1]) == 1 { i++; if (i == n) { runs++; i = 0 } }
        END { exit !(runs >= want) }' "$WORK/log.txt"
}
entries_in_order 1 || fail "the log lacks the run's entries: $(cat "$WORK/log.txt")"

# --- A quick size from the tray while the window is in the tray ------------------------------
# Where the figures lie in the window: the tray run is short, so they are cut out of the
# screenshot taken when the window appears.
read -r gx gy gw gh <<<"$(figures_box)"
eval "$(xdotool getwindowgeometry --shell "$main")"
gx=$((gx - X)) gy=$((gy - Y))
xdotool windowminimize "$main"
wait_until 10 window_gone '^Tavlin - ' || fail "the minimised window is still mapped"
# The busy program takes its memory back, so that the run has to push it out again.
rig_holder_touch || fail "the busy program did not take its memory back"
sleep 2
read -r x y < <(tray_icon_centre)
xdotool mousemove "$x" "$y" click 3
sleep 1
shot tray-menu
# The second item opens the quick sizes; the first of them is "8 Mb".
xdotool key Down Down Right
sleep 0.5
shot tray-sizes
xdotool key Return
wait_until 10 window_shown '^Tavlin - ' || fail "the tray run did not show the window"
# The window is mapped a moment before the window manager frames it and the program paints
# it, so the screen is taken again until the figures are there (or the window has gone).
tray_run_figures() {
    local id
    id=$(window '^Tavlin - ')
    [ -n "$id" ] || return 1
    shot tray-run
    eval "$(xdotool getwindowgeometry --shell "$id")"
    convert "$SHOTS/$E2E_NAME-tray-run.png" -crop "${gw}x${gh}+$((X + gx))+$((Y + gy))" +repage \
        "$SHOTS/$E2E_NAME-figures-tray-run.png"
    shows_text "$SHOTS/$E2E_NAME-figures-tray-run.png"
}
wait_until 10 tray_run_figures || fail "the window of the tray run shows no figures"
wait_until 240 window_gone '^Tavlin - ' || fail "the window did not go back to the tray after the tray run"
entries_in_order 2 || fail "the log lacks the tray run's entries: $(cat "$WORK/log.txt")"

read -r x y < <(tray_icon_centre)
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
wait_until 10 window_shown '^Tavlin - ' || fail "one double-click on the tray icon did not show the window"
sleep 2
window_shown '^Tavlin - ' || fail "the window went away again after the double-click"
shot restored

# --- A run asked for on the command line, made by the running Tavlin -------------------------
rig_holder_touch || fail "the busy program did not take its memory back"
sleep 2
(cd "$APPDIR" && exec "$TAVLIN_EXE" --free 300) >"$WORK/free.out" 2>"$WORK/free.err" &
free_pid=$!
free_status=0
wait "$free_pid" || free_status=$?
[ "$free_status" = 0 ] ||
    fail "tavlin --free 300: exit status $free_status: $(cat "$WORK/free.out" "$WORK/free.err")"
grep -q '^Optimisation finished: ' "$WORK/free.out" ||
    fail "tavlin --free printed no closing entry: $(cat "$WORK/free.out")"
grep -Eq '^Freed [0-9,]+ MB · memory load [0-9]+ % → [0-9]+ %$' "$WORK/free.out" ||
    fail "tavlin --free printed no summary: $(cat "$WORK/free.out")"
sleep 0.5
shot command-line-run
wait_until 10 window_gone '^Tavlin - ' || fail "the window did not go back to the tray after the command line's run"
entries_in_order 3 || fail "the log lacks the command line run's entries: $(cat "$WORK/log.txt")"
grep -Fxf "$WORK/free.out" "$WORK/log.txt" | grep -q '^Freed ' ||
    fail "the program's log and the command's output differ: $(cat "$WORK/free.out")"

# --- A command that goes away in the middle of its run (Ctrl+C) -----------------------------
# The run goes on in the program, which lives, and ends as any other: its entries in the log,
# the window back in the tray.
rig_holder_touch || fail "the busy program did not take its memory back"
sleep 2
(cd "$APPDIR" && exec "$TAVLIN_EXE" --free 300) >"$WORK/gone.out" 2>&1 &
gone_pid=$!
wait_until 30 window_shown '^Tavlin - ' || fail "the command's run did not show the window"
kill -INT "$gone_pid"
wait "$gone_pid" 2>/dev/null || true
! grep -q '^Optimisation finished: ' "$WORK/gone.out" || fail "the command lasted to the end of its run"
wait_until 240 window_gone '^Tavlin - ' ||
    fail "the window did not go back to the tray after the run whose command went away"
running "$TAV_PID" || fail "the program ended with the command that went away: $(tail "$WORK/tavlin.log")"
entries_in_order 4 || fail "the log lacks the entries of the run whose command went away: $(cat "$WORK/log.txt")"

# --- The busy program survived, with pages in swap -------------------------------------------
running "$HOLDER_PID" || fail "the busy program was ended"
swapped=$(swapped_kib "$HOLDER_PID")
[ "${swapped:-0}" -gt 0 ] || fail "none of the busy program's pages went to swap"
kills=$(rig_oom_kills)
[ "$kills" = 0 ] || fail "the kernel ended $kills process(es) in the group for want of memory"
echo "busy program: ${swapped_after_go} KiB in swap after the first run, ${swapped} KiB at the end; out-of-memory kills: $kills"
pass
