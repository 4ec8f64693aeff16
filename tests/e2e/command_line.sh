#!/usr/bin/env bash
# The program's command line from outside: help and version need no display, Qt's own options
# are taken out before Tavlin reads the rest, and anything else is refused with status 2.
source "$(dirname "$0")/lib.sh"
: "${TAVLIN_VERSION:?the version of the project}"

# case <name> <expected status> <stdout pattern> <stderr pattern> <arguments...>
# Patterns are extended regular expressions; an empty pattern means the stream must be empty,
# and "*" that anything goes (Qt's warnings about the session, for one).
case_() {
    local name=$1 status=$2 out=$3 err=$4
    shift 4
    local got=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$TAVLIN_EXE" "$@" \
        >"$WORK/out" 2>"$WORK/err" || got=$?
    [ "$got" = "$status" ] || fail "$name: exit status $got, expected $status ($(cat "$WORK/err"))"
    local stream pattern
    for stream in out err; do
        if [ "$stream" = out ]; then pattern=$out; else pattern=$err; fi
        if [ "$pattern" = "*" ]; then
            continue
        elif [ -z "$pattern" ]; then
            [ ! -s "$WORK/$stream" ] || fail "$name: unexpected std$stream: $(cat "$WORK/$stream")"
        else
            grep -Eq "$pattern" "$WORK/$stream" ||
                fail "$name: std$stream does not match '$pattern': $(cat "$WORK/$stream")"
        fi
    done
}

version="^Tavlin ${TAVLIN_VERSION//./\\.}\$"
case_ "--version without a display" 0 "$version" "" --version
case_ "-v without a display" 0 "$version" "" -v
case_ "--help without a display" 0 "^Usage: tavlin \[options\]" "" --help
case_ "a Qt option before --version" 0 "$version" "" -platform offscreen --version
case_ "a Qt option and an unknown one" 2 "" "^tavlin: Unknown option 'bogus'\.$" \
    -platform offscreen --bogus
case_ "an argument that is no option" 2 "" "^tavlin: unexpected argument 'now'\.$" \
    -platform offscreen now
case_ "--free with a size that is no number" 2 "" "^tavlin: 'abc' is no size in MB" --free abc
case_ "--free with a negative size" 2 "" "^tavlin: Unknown option '5'\.$" --free -5
case_ "--free with two sizes" 2 "" "^tavlin: unexpected argument '2'\.$" --free 1 2
case_ "--json without --status" 2 "" "^tavlin: --json goes with --status\.$" --free --json

# The commands that read the memory, in a data folder with the English texts and no Tavlin
# running: they need no display either.
mkdir -p "$WORK/data"
cp "$TAVLIN_SOURCE_DIR/lang/English/English.drv" "$WORK/data/LANGUAGE.DRV"
in_data() { (cd "$WORK/data" && case_ "$@"); }
# The available memory in whole MB may round up past what is available: then the block is
# not larger, or it cannot be committed; either way the run is refused.
in_data "--free 0: nothing beyond what is available" 1 \
    "^(Size must be larger than the available memory|The memory block could not be reserved)\.$" \
    "*" --free 0
grep -q '^Optimisation started: ' "$WORK/out" || fail "--free 0: no opening entry: $(cat "$WORK/out")"
in_data "--status" 0 "^Total physical memory: [0-9,.  ]+ Bytes$" "*" --status
total=$(($(awk '/^MemTotal:/ { print $2 }' /proc/meminfo) * 1024))
shown=$(grep '^Total physical memory:' "$WORK/out" | tr -cd '0-9')
# The total is the machine's, or a smaller limit of the cgroup the test runs in.
[ "$shown" -gt 0 ] && [ "$shown" -le "$total" ] || fail "--status: total $shown, machine $total"
for caption in "Memory load: [0-9]+ %" "Available memory: [0-9]+ %" \
    "Available physical memory: [0-9,.  ]+ Bytes" "Total paging file: [0-9,.  ]+ Bytes" \
    "Level: (emergency|between the levels|optimal)"; do
    grep -Eqx "$caption" "$WORK/out" || fail "--status lacks '$caption': $(cat "$WORK/out")"
done
# The kernel measures the memory pressure where /proc/pressure/memory can be read.
if head -c1 /proc/pressure/memory >/dev/null 2>&1; then
    grep -Eqx "Memory pressure: [0-9]+[.,][0-9]{2} %" "$WORK/out" ||
        fail "--status lacks the memory pressure: $(cat "$WORK/out")"
else
    ! grep -q "^Memory pressure:" "$WORK/out" || fail "--status shows a pressure the kernel does not measure"
fi
load=$(sed -n 's/^Memory load: \([0-9]*\) %$/\1/p' "$WORK/out")
free=$(sed -n 's/^Available memory: \([0-9]*\) %$/\1/p' "$WORK/out")
[ $((load + free)) = 100 ] || fail "--status: a load of $load % and $free % free"

# The same figures for scripts: one line of JSON, whose keys hold the machine's figures.
in_data "--status --json" 0 '^\{.*\}$' "*" --status --json
[ "$(wc -l <"$WORK/out")" = 1 ] || fail "--status --json printed more than one line: $(cat "$WORK/out")"
pressure=no
! head -c1 /proc/pressure/memory >/dev/null 2>&1 || pressure=yes
/usr/bin/python3 - "$WORK/out" "$total" "$pressure" <<'PY' || fail "--status --json: $(cat "$WORK/out")"
import json, sys
status = json.load(open(sys.argv[1]))
total, pressure = int(sys.argv[2]), sys.argv[3] == "yes"
for key in ("total_physical_bytes", "available_physical_bytes", "commit_limit_bytes",
            "available_commit_bytes", "load_percent", "free_percent"):
    assert isinstance(status[key], int) and status[key] >= 0, key
assert 0 < status["total_physical_bytes"] <= total
assert status["available_physical_bytes"] <= status["total_physical_bytes"]
assert status["load_percent"] + status["free_percent"] == 100
assert status["level"] in ("emergency", "between", "optimal"), status["level"]
assert ("pressure_percent" in status) == pressure
assert all(set(holder) == {"name", "bytes"} for holder in status.get("largest", []))
PY
pass
