#!/usr/bin/env bash
# What a screen reader finds, in English and in German: every control on screen that takes
# the focus has a name, in the language of the installation, in each panel of the main
# window, in the About window and in the language chooser; the load graph is named and its
# description follows the memory load when another program takes memory.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi.sh"

start_accessibility_bus || fail "no session bus"
start_display
install_layout

# all_named <what>: every focusable control on screen has a name; the list is kept.
all_named() {
    focusable >"$WORK/focusable.txt"
    cp "$WORK/focusable.txt" "$SHOTS/$E2E_NAME-$LANGUAGE-$1.txt"
    [ -s "$WORK/focusable.txt" ] || fail "$LANGUAGE, $1: no focusable control found"
    if awk -F'|' '$2 == ""' "$WORK/focusable.txt" | grep -q .; then
        fail "$LANGUAGE, $1: controls without a name: $(awk -F'|' '$2 == ""' "$WORK/focusable.txt" | tr '\n' ' ')"
    fi
}
# expect_names <what> <name...>: each name is on a focusable control.
expect_names() {
    local what=$1 name
    shift
    for name in "$@"; do
        grep -qxF -- "$name" <(cut -d'|' -f2 "$WORK/focusable.txt") ||
            fail "$LANGUAGE, $what: no control named \"$name\" (found: $(cut -d'|' -f2 "$WORK/focusable.txt" | tr '\n' ';'))"
    done
}
# A line of the language under test.
l() { drv_line "$LANGUAGE" "$1"; }

for LANGUAGE in English Deutsch; do
    cp "$APPDIR/lang/$LANGUAGE/$LANGUAGE.drv" "$APPDIR/LANGUAGE.DRV"
    start_tavlin
    wait_until 15 window_shown '^Tavlin - ' || fail "$LANGUAGE: the main window is not shown"
    wait_until 20 bash -c "$PROBE focusable Tavlin | grep -q ." || fail "$LANGUAGE: Tavlin's controls cannot be read"
    sleep 1

    all_named details
    expect_names details "$(l 52)" "$(l 26) / $(l 27)" "$(l 28)" "$(l 53)" "$(l 34)" MB \
        "$(l 38)" "$(l 39)" "$(l 50)"

    press_named "$(l 28)" || fail "$LANGUAGE: the configuration button cannot be pressed"
    wait_until 10 has_focusable "$(l 44)" || fail "$LANGUAGE: the configuration panel did not show"
    all_named configuration
    expect_names configuration "$(l 44)" "$(l 45)" "$(l 46)" "$(l 47)" "$(l 48)" "$(l 51)"
    # The extra size is named by the check box before it: the name is there twice.
    [ "$(cut -d'|' -f2 "$WORK/focusable.txt" | grep -cxF -- "$(l 46)")" = 2 ] ||
        fail "$LANGUAGE: the extra size is not named by its check box"

    press_named "$(l 34)" || fail "$LANGUAGE: the log button cannot be pressed"
    wait_until 10 has_focusable "$(l 36)" || fail "$LANGUAGE: the log did not show"
    all_named log
    # The log button now says that it hides the log.
    expect_names log Log "$(l 36)" "$(l 35)"
    shot "$LANGUAGE-log"

    press_named "$(l 52)" || fail "$LANGUAGE: the About picture cannot be pressed"
    wait_until 10 has_focusable Forum || fail "$LANGUAGE: the About window did not show"
    all_named about
    expect_names about "$(l 121)" "$(l 120)" Forum internetUpdate...
    shot "$LANGUAGE-about"
    press_named "$(l 121)" || fail "$LANGUAGE: the About window's Close cannot be pressed"
    wait_until 10 window_shown '^Tavlin - ' || fail "$LANGUAGE: the main window did not come back"

    press_named "$(l 53)" || fail "$LANGUAGE: the language button cannot be pressed"
    wait_until 10 window_shown '^Language Changer$' || fail "$LANGUAGE: the chooser did not show"
    wait_until 10 has_focusable "$(l 191)" || fail "$LANGUAGE: the chooser's controls cannot be read"
    all_named chooser
    expect_names chooser "$(l 189)" "$(l 190)" "$(l 191)" "$(l 193)"
    shot "$LANGUAGE-chooser"
    press_named "$(l 191)" || fail "$LANGUAGE: the chooser's cancel cannot be pressed"
    wait_until 10 window_shown '^Tavlin - ' || fail "$LANGUAGE: the main window did not come back"

    # The graph, named by its panel, tells the load of its newest bar, and the memory pressure
    # where the kernel measures it.
    described=$(description_of "$(l 40)") || fail "$LANGUAGE: no graph named \"$(l 40)\""
    pressure=
    head -c1 /proc/pressure/memory > /dev/null 2>&1 && pressure=", $(l 199) [0-9]+[.,][0-9]{2} %"
    [[ "$described" =~ ^"$(l 29)"\ [0-9]+\ %$pressure$ ]] ||
        fail "$LANGUAGE: the graph's description is \"$described\""
    # The load in the graph's description.
    graph_load() {
        [[ "$(description_of "$(l 40)")" =~ ^"$(l 29)"\ ([0-9]+)\ % ]] && echo "${BASH_REMATCH[1]}"
    }

    if [ "$LANGUAGE" = English ]; then
        # Another program takes a twentieth of the memory: the load rises by about five.
        before=$(graph_load)
        total_kib=$(awk '$1 == "MemTotal:" { print $2 }' /proc/meminfo)
        python3 -c 'import sys, time
block = b"\x01" * (int(sys.argv[1]) * 1024)
time.sleep(120)' $((total_kib / 20)) &
        PIDS+=($!)
        rises() {
            local now
            now=$(graph_load)
            [ -n "$now" ] && [ "$now" -ge $((before + 3)) ]
        }
        wait_until 20 rises || fail "the graph's description stayed at $(description_of "$(l 40)") (before: $before %)"
        echo "graph description: $before %, then $(description_of "$(l 40)")"
        kill "${PIDS[-1]}"
    fi

    # Close ends the program.
    press_named "$(l 50)" || fail "$LANGUAGE: Close cannot be pressed"
    wait_until 10 bash -c "! kill -0 $TAV_PID 2>/dev/null" || fail "$LANGUAGE: Close did not end the program"
    wait "$TAV_PID" 2>/dev/null || true
done
pass
