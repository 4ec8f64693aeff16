#!/usr/bin/env bash
# Notifications over the desktop's notification service, as a StatusNotifierItem tray's desktop
# shows them: a run that completes is told of with the information icon, a refused one with
# the warning icon. As root, with a swap file and a memory cgroup in which a busy program holds
# most of the memory, so that a run can complete; it skips where it cannot have them.
source "$(dirname "$0")/sni_session.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/memory_rig.sh"
[ "$(id -u)" = 0 ] || skip "needs root for a swap file and a memory cgroup"
rig_swap_on 1024 || skip "the kernel refused a swap file in /var/tmp"
rig_cgroup 384 1024 || skip "no memory cgroup could be made"
rig_holder 256 || fail "the busy program did not start: $(cat "$WORK/holder.log")"

start_display no-tray
"$TAVLIN_SNI_HOST" serve >"$WORK/sni.log" 2>&1 &
PIDS+=($!)
wait_until 10 grep -q '^serving' "$WORK/sni.log" || fail "the test tray did not start: $(cat "$WORK/sni.log")"
install_layout
# Automatic runs off, so that only the test's runs are told of; the block way, whose end in
# this group does not depend on what the kernel offers.
printf '00000300700256\r\n' >"$APPDIR/TAVLIN.INI"
printf '[Optimisation]\nKernelReclaim=false\n' >"$APPDIR/PREFERENCES.INI"
start_tavlin_in_group
wait_until 15 grep -q '^item-registered' "$WORK/sni.log" || fail "the item did not register"
# The channel opens after the item registers: a command before it would run on its own.
wait_until 10 test -S "$XDG_RUNTIME_DIR/tavlin-command" || fail "the running program does not listen for commands"

# notice <title>: the fields "body|icon|urgency" of the first notification with that title.
notice() { grep "^notify $1|" "$WORK/sni.log" | head -1 | cut -d'|' -f2-; }
refused=$(sed -n 199p "$APPDIR/LANGUAGE.DRV" | tr -d '\r')
finished=$(sed -n 198p "$APPDIR/LANGUAGE.DRV" | tr -d '\r')

# A block the machine cannot reserve: the run is refused.
(cd "$APPDIR" && exec "$TAVLIN_EXE" --free 10000000) >"$WORK/refused.out" 2>&1 &&
    fail "tavlin --free 10000000 was not refused: $(cat "$WORK/refused.out")"
wait_until 10 eval '[ -n "$(notice "$refused")" ]' ||
    fail "no notification of the refusal: $(grep notify "$WORK/sni.log")"
IFS='|' read -r body icon urgency <<<"$(notice "$refused")"
[ "$icon" = dialog-warning ] || fail "the refusal '$body' came with the icon '$icon'"
refused_urgency=$urgency

# More than the group has available: the busy program's pages go to swap and the run completes.
(cd "$APPDIR" && exec "$TAVLIN_EXE" --free 320) >"$WORK/completed.out" 2>&1 ||
    fail "tavlin --free 320 did not complete: $(cat "$WORK/completed.out")"
wait_until 10 eval '[ -n "$(notice "$finished")" ]' ||
    fail "no notification of the completed run: $(grep notify "$WORK/sni.log")"
IFS='|' read -r body icon urgency <<<"$(notice "$finished")"
[ "$icon" = dialog-information ] || fail "the completed run '$body' came with the icon '$icon'"
grep -qxF "$body" "$WORK/completed.out" || fail "the notification says '$body', the command: $(cat "$WORK/completed.out")"
[ "$(rig_oom_kills)" = 0 ] || fail "the kernel ended a program in the group"
# A refusal asks for more of the user's attention than a completed run.
[ "$refused_urgency" -gt "$urgency" ] ||
    fail "the refusal came with urgency $refused_urgency, the completed run with $urgency"
pass
