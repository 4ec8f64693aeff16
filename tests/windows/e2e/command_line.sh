#!/usr/bin/env bash
# The command line of the installed program from a console, its output redirected as a script
# reads it: usage errors, the status (as text and as JSON), a run that is refused in the
# command's own process, and a run that the running Tavlin makes, reached through its named
# pipe.
source "$(dirname "$0")/lib.sh"
start_display
install_program
prepare_data_folder
printf '00110300700256\r\n' >"$DATA_DIR/TAVLIN.INI" # start minimised

# command <expected status> <arguments...>: the program's output in $WORK/out and $WORK/err.
command_() {
    local status=$1 got=0
    shift
    (cd "$WINEPREFIX/drive_c/windows" && exec wine "$PROGRAM_EXE" "$@") \
        >"$WORK/out" 2>"$WORK/err" || got=$?
    tr -d '\r' <"$WORK/out" >"$WORK/out.txt"
    [ "$got" = "$status" ] ||
        fail "tavlin $*: exit status $got, expected $status: $(cat "$WORK/out.txt" "$WORK/err")"
}

command_ 2 --free abc
grep -q "'abc' is no size in MB" "$WORK/err" || fail "--free abc: $(cat "$WORK/err")"

command_ 0 --status
for caption in "Total physical memory: [0-9,.  ]+ Bytes" "Memory load: [0-9]+ %" \
    "Available physical memory: [0-9,.  ]+ Bytes" "Level: (emergency|between the levels|optimal)"; do
    grep -Eqx "$caption" "$WORK/out.txt" || fail "--status lacks '$caption': $(cat "$WORK/out.txt")"
done

# The same figures for scripts: one line of JSON; Windows measures no memory pressure.
command_ 0 --status --json
/usr/bin/python3 - "$WORK/out.txt" <<'PY' || fail "--status --json: $(cat "$WORK/out.txt")"
import json, sys
lines = open(sys.argv[1]).read().splitlines()
assert len(lines) == 1, lines
status = json.loads(lines[0])
assert status["total_physical_bytes"] > 0
assert 0 <= status["available_physical_bytes"] <= status["total_physical_bytes"]
assert status["load_percent"] + status["free_percent"] == 100
assert status["level"] in ("emergency", "between", "optimal")
assert "pressure_percent" not in status
PY
command_ 2 --json
grep -q -- "--json goes with --status" "$WORK/err" || fail "--json alone: $(cat "$WORK/err")"

refusal='^(Size must be larger than the available memory|The memory block could not be reserved)\.$'
# No Tavlin runs: the command makes the run itself, without a window.
command_ 1 --free 0
grep -Eq "$refusal" "$WORK/out.txt" || fail "--free 0 alone: $(cat "$WORK/out.txt")"
window_gone '^Tavlin - ' || fail "the command's own run showed a window"

# Tavlin runs in the tray: the command hands it the run, whose window shows it.
start_tavlin_in_tray command_line
window_gone '^Tavlin - ' || fail "the main window is shown although start minimised is saved"
command_ 1 --free 0
grep -q '^Optimisation started: ' "$WORK/out.txt" || fail "--free 0 to Tavlin: $(cat "$WORK/out.txt")"
grep -Eq "$refusal" "$WORK/out.txt" || fail "--free 0 to Tavlin: $(cat "$WORK/out.txt")"
wait_until 10 window_shown '^Tavlin - ' || fail "the running Tavlin did not show the run"
shot handed-over
pass
