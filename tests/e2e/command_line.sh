#!/usr/bin/env bash
# The program's command line from outside: help and version need no display, Qt's own options
# are taken out before Tavlin reads the rest, and anything else is refused with status 2.
source "$(dirname "$0")/lib.sh"
: "${TAVLIN_VERSION:?the version of the project}"

# case <name> <expected status> <stdout pattern> <stderr pattern> <arguments...>
# Patterns are extended regular expressions; an empty pattern means the stream must be empty.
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
        if [ -z "$pattern" ]; then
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
pass
