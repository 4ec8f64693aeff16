#!/usr/bin/env bash
# The largest programs in the memory details, on each kind of desktop: an XEmbed tray
# (trayer), a StatusNotifierItem tray (the test tray) and no tray at all. As an assistive
# tool reads the window, the details list programs with their sizes; a program that takes
# 300 MB shows among them while it runs and goes from the list when it ends, since the list
# is read again while the details are on screen.
#
#   holders_list.sh xembed|sni|none
MODE=${1:?xembed, sni or none}
[ "$MODE" != sni ] || source "$(dirname "$0")/sni_session.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi.sh"
E2E_NAME=$E2E_NAME-$MODE

start_accessibility_bus || fail "no session bus"
case $MODE in
xembed) start_display ;;
none) start_display no-tray ;;
sni)
    start_display no-tray
    # The test tray serves on the bus the program sees, the one started just above.
    "$TAVLIN_SNI_HOST" serve >"$WORK/sni.log" 2>&1 &
    PIDS+=($!)
    wait_until 10 grep -q '^serving' "$WORK/sni.log" ||
        fail "the test tray did not start: $(cat "$WORK/sni.log")"
    ;;
*) fail "unknown desktop $MODE" ;;
esac
install_layout

# A program of a name of its own that holds 300 MB: a copy of the Python interpreter, since
# without a service manager the list groups the user's processes by their executable.
holder_name=tavlin-e2e-holder
cp "$(readlink -f /usr/bin/python3)" "$WORK/$holder_name"
"$WORK/$holder_name" -c '
import time
block = bytearray(300 * 1024 * 1024)
for i in range(0, len(block), 4096):
    block[i] = 1
print("holding", flush=True)
time.sleep(3600)' >"$WORK/holder.log" 2>&1 &
holder_pid=$!
PIDS+=("$holder_pid")
wait_until 30 grep -q holding "$WORK/holder.log" || fail "the holder did not take its memory"

start_tavlin
case $MODE in
sni) wait_until 15 grep -q '^item-registered' "$WORK/sni.log" || fail "the item did not register" ;;
xembed) wait_until 15 tray_icons_are 1 || fail "no tray icon" ;;
esac
wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown"
wait_until 20 bash -c "$PROBE controls Tavlin | grep -q ." || fail "Tavlin's controls cannot be read"

# The labels on screen, one text a line, in the order the tree gives them.
labels() { $PROBE controls Tavlin 2>/dev/null | awk -F'|' '$1 == "label" { print $2 }'; }
# Whether the details list a program named $1 with a size of at least $2 MB.
listed() {
    labels | awk -v name="$1" -v least="$2" '
        found { gsub(/[^0-9]/, ""); exit !($0 + 0 >= least) }
        $0 == name { found = 1 }
        END { if (!found) exit 1 }'
}

export -f labels listed
export PROBE
title=$(drv_line English 210)
wait_until 15 bash -c "$PROBE controls Tavlin | cut -d'|' -f2 | grep -qxF -- '$title'" ||
    fail "no \"$title\" in the details: $(labels | tr '\n' ';')"
wait_until 15 bash -c "labels | grep -qE '^[0-9,]+ MB\$'" || fail "no program's size in the list"

# Where the session has a service manager, the list names its units, not executables.
if grep -q 'user@[0-9]*\.service' /proc/self/cgroup; then
    echo "note: the session's units are listed; the holder's own name is not looked for"
else
    wait_until 15 listed "$holder_name" 300 ||
        fail "the holder is not listed with 300 MB: $(labels | tr '\n' ';')"
    shot listed
    kill "$holder_pid"
    wait "$holder_pid" 2>/dev/null || true
    wait_until 15 bash -c "! labels | grep -qxF '$holder_name'" ||
        fail "the holder stayed in the list after it ended"
fi
shot details
pass
