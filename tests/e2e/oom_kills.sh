#!/usr/bin/env bash
# A program ended by systemd-oomd is told of afterwards: a notice through the desktop's
# notification service titled "The system ended a program to free memory" with the unit as
# its text, and the log entry "Ended to free memory: <unit>". The reports come over a private
# bus that stands for the system bus (DBUS_SYSTEM_BUS_ADDRESS; the machine's own is never
# touched), from a fake systemd-oomd that owns org.freedesktop.oom1. The same signal from a
# program that does not own the name is no report. Our own StatusNotifierItem tray shows the
# notices; the log is read over AT-SPI.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi.sh"
[ -x "${TAVLIN_SNI_HOST:-}" ] && [ -x "${TAVLIN_FAKE_OOMD:-}" ] ||
    skip "needs the test tray and the fake systemd-oomd (built with QtDBus)"
command -v dbus-daemon >/dev/null || skip "needs dbus-daemon"
oomd() { "$TAVLIN_FAKE_OOMD" "$@"; }

# The private system bus; the clean-up ends it with the test, on every way out.
dbus-daemon --nofork --config-file="$TAVLIN_SOURCE_DIR/tests/fixtures/oomd-bus/bus.conf" \
    --address="unix:path=$WORK/system-bus" --print-address=1 >"$WORK/system-bus.address" \
    2>"$WORK/system-bus.log" &
PIDS+=($!)
wait_until 10 test -s "$WORK/system-bus.address" || fail "the private system bus did not start: $(cat "$WORK/system-bus.log")"
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$WORK/system-bus

# The fake systemd-oomd reads what to report from a pipe that the test keeps open.
mkfifo "$WORK/oomd.in"
"$TAVLIN_FAKE_OOMD" own <"$WORK/oomd.in" >"$WORK/oomd.log" 2>&1 &
PIDS+=($!)
exec 3>"$WORK/oomd.in"
wait_until 10 grep -q '^owning' "$WORK/oomd.log" || fail "the fake systemd-oomd did not start: $(cat "$WORK/oomd.log")"
# report <cgroup>: Killed from the name's owner, once the bus has it.
report() {
    local sent
    sent=$(grep -c '^sent ' "$WORK/oomd.log" || true)
    echo "$1 memory-used" >&3
    wait_until 10 eval '[ "$(grep -c "^sent " "$WORK/oomd.log")" -gt "$sent" ]' ||
        fail "the fake systemd-oomd did not send: $(cat "$WORK/oomd.log")"
}

start_accessibility_bus || fail "no session bus"
start_display no-tray
"$TAVLIN_SNI_HOST" serve >"$WORK/sni.log" 2>&1 &
PIDS+=($!)
wait_until 10 grep -q '^serving' "$WORK/sni.log" || fail "the test tray did not start: $(cat "$WORK/sni.log")"
install_layout
start_tavlin
wait_until 15 grep -q '^item-registered' "$WORK/sni.log" || fail "the item did not register"
wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown"

title=$(sed -n 227p "$APPDIR/LANGUAGE.DRV" | tr -d '\r')
ended=$(sed -n 228p "$APPDIR/LANGUAGE.DRV" | tr -d '\r')
slice=/user.slice/user-1000.slice/user@1000.service/app.slice
# notices <unit>: the notifications with the title and that unit as their text.
notices() { grep -cF "notify $title|$1|" "$WORK/sni.log" || true; }
entries() { $PROBE texts Tavlin 2>/dev/null | grep -cxF "${ended/\%1/$1}" || true; }

report "$slice/app-firefox-42.scope"
wait_until 10 eval '[ "$(notices app-firefox-42.scope)" = 1 ]' ||
    fail "no notice of the ended program: $(grep notify "$WORK/sni.log")"
grep -F "notify $title|app-firefox-42.scope|" "$WORK/sni.log" | grep -q '|dialog-warning|' ||
    fail "the notice came without the warning icon: $(grep notify "$WORK/sni.log")"
wait_until 20 eval '[ "$(entries app-firefox-42.scope)" = 1 ]' ||
    fail "the log lacks the entry: $($PROBE texts Tavlin)"

# A program that does not own the name sends the same signal; then the owner reports again.
# The bus routes the two in that order, so once the second report is told of, the first
# signal has been heard and must have been ignored.
oomd emit "$slice/app-impostor-7.scope" memory-used || fail "the signal could not be sent"
report "$slice/app-editor-9.scope"
wait_until 10 eval '[ "$(notices app-editor-9.scope)" = 1 ]' ||
    fail "no notice of the second ended program: $(grep notify "$WORK/sni.log")"
wait_until 20 eval '[ "$(entries app-editor-9.scope)" = 1 ]' ||
    fail "the log lacks the second entry: $($PROBE texts Tavlin)"
[ "$(notices app-impostor-7.scope)" = 0 ] || fail "a signal from another sender was told of"
[ "$(entries app-impostor-7.scope)" = 0 ] || fail "a signal from another sender was logged"
shot told
pass
