#!/usr/bin/env bash
# The command pipe with other programs at its name. A command that sends its request and never
# reads the answer leaves the running Tavlin answering the next command. A pipe whose name
# another program took first is refused by both ends: Tavlin says that it cannot open its
# channel and runs on, and `tavlin --free` fails with a message instead of asking that program.
# Wine runs every program as one user and keeps no pipe closed by its access list, so the other
# program here is one whose user cannot be told (its maker has ended); the comparison that
# refuses another user's program is tested in tst_WindowsUser.
source "$(dirname "$0")/lib.sh"
: "${TAVLIN_PIPE_PEER:?the command_pipe_peer program}"
start_display
install_program
prepare_data_folder
printf '00110300700256\r\n' >"$DATA_DIR/TAVLIN.INI" # start minimised

# command <expected status> <arguments...>: the program's output in $WORK/out.txt and
# $WORK/err; a command that does not end within 90 s fails the test.
command_() {
    local status=$1 got=0
    shift
    (cd "$WINEPREFIX/drive_c/windows" && exec timeout 90 wine "$PROGRAM_EXE" "$@") \
        >"$WORK/out" 2>"$WORK/err" || got=$?
    tr -d '\r' <"$WORK/out" >"$WORK/out.txt"
    [ "$got" = "$status" ] ||
        fail "tavlin $*: exit status $got, expected $status: $(cat "$WORK/out.txt" "$WORK/err")"
}

# peer <hold|silent>: command_pipe_peer in place at the pipe.
peer() {
    wine "$TAVLIN_PIPE_PEER" "$1" >"$WORK/peer-$1.log" 2>&1 &
    PIDS+=($!)
    wait_until 40 grep -q '^ready' "$WORK/peer-$1.log" ||
        fail "command_pipe_peer $1: $(cat "$WORK/peer-$1.log")"
}

refusal='^(Size must be larger than the available memory|The memory block could not be reserved)\.$'

# A command that never reads does not keep Tavlin from answering the next one.
start_tavlin_in_tray command_pipe
peer silent
command_ 1 --free 0
grep -q '^Optimisation started: ' "$WORK/out.txt" ||
    fail "--free 0 after a command that never reads: $(cat "$WORK/out.txt" "$WORK/err")"
grep -Eq "$refusal" "$WORK/out.txt" || fail "--free 0: $(cat "$WORK/out.txt")"

# Another program made the pipe first and holds all the instances the name allows.
wineserver --kill 2>/dev/null || true
wait_until 15 tray_icons_are 0 || fail "Tavlin's icon stayed after Wine ended"
peer hold
start_tavlin
wait_until 60 grep -q 'cannot open its command channel' "$WORK/tavlin.log" ||
    fail "Tavlin did not say that it cannot open its channel: $(cat "$WORK/tavlin.log")"
wait_until 60 tray_icons_are 1 || fail "Tavlin did not run on without its channel"
command_ 1 --free 0
grep -q 'is not held by a Tavlin of this user' "$WORK/err" ||
    fail "--free 0 at another program's pipe: $(cat "$WORK/out.txt" "$WORK/err")"
! grep -q '^Optimisation started: ' "$WORK/out.txt" ||
    fail "--free 0 made a run although the pipe is not Tavlin's: $(cat "$WORK/out.txt")"
pass
