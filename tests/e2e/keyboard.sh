#!/usr/bin/env bash
# Tavlin with the keyboard alone (xdotool key presses; the accessibility tree only tells the
# test where the focus is): Tab reaches the size field, a size typed there and Enter ask for
# a run, which is refused; the panels switch from their buttons; the About window opens from
# its picture and Escape closes it; the language chooser opens, a language folder is opened
# in its tree and confirmed. Screenshots show the focus on the way.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi.sh"

start_accessibility_bus || fail "no session bus"
start_display
install_layout
start_tavlin
wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown"
main=$(window '^Tavlin - ')
wait_until 20 bash -c "$PROBE focusable Tavlin | grep -q ." || fail "Tavlin's controls cannot be read"
sleep 1
l() { drv_line English "$1"; }
key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
# tab_to <name> [key]: Tab (or the key given) until the control named <name> has the focus.
tab_to() {
    local i
    for ((i = 0; i < 20; i++)); do
        focused_is "$1" && return 0
        key "${2:-Tab}"
    done
    fail "Tab did not reach \"$1\" (the focus is on $(focused))"
}

# --- The size field, by Tab from wherever the focus is when the window opens -----------------
echo "focus at the start: $(focused)"
tab_to "$(l 26) / $(l 27)"
shot focus-panel-button
tab_to MB
shot focus-size-field
key ctrl+a
xdotool type --delay 50 1
key Return
# The refusal line on screen. (grep reads all: an early exit would fail the pipe.)
refused() { $PROBE controls Tavlin 2>/dev/null | grep -cF -- "|$(l 91)|" >/dev/null; }
wait_until 10 refused || fail "Enter in the size field did not ask for the run of 1 MB"
shot refused
running "$TAV_PID" || fail "the program ended after the refused run"
focused_is MB || fail "the focus left the size field (it is on $(focused))"

# --- The panels, from their buttons -----------------------------------------------------------
tab_to "$(l 38)"
shot focus-go
tab_to "$(l 28)" shift+Tab
key space
wait_until 10 has_focusable "$(l 44)" || fail "Space on the configuration button did not show the panel"
shot focus-configuration-button
# Past the language and log buttons, the panel's first field.
tab_to "$(l 44)"
shot focus-level-field
tab_to "$(l 46)"
shot focus-check-box
tab_to "$(l 34)" shift+Tab
key Return
wait_until 10 has_focusable "$(l 36)" || fail "Enter on the log button did not show the log"
tab_to "$(l 36)"
shot focus-clear-log
tab_to "$(l 35)" shift+Tab
key Return
tab_to "$(l 26) / $(l 27)" shift+Tab
key Return
wait_until 10 has_focusable MB || fail "Enter on the details button did not show the details"

# --- About, opened from its picture and closed with Escape -----------------------------------
tab_to "$(l 52)" shift+Tab
shot focus-about-picture
key Return
wait_until 10 has_focusable Forum || fail "Enter on the About picture did not open the About window"
wait_until 10 window_gone '^Tavlin - ' || fail "the main window stayed beside the About window"
tab_to "$(l 121)"
shot about-focus-close
key Escape
wait_until 10 window_shown '^Tavlin - ' || fail "Escape did not bring the main window back"
! has_focusable Forum || fail "Escape left the About window open"

# --- The language chooser: a folder opened in the tree, then OK ------------------------------
tab_to "$(l 53)"
shot focus-language-button
key space
wait_until 10 window_shown '^Language Changer$' || fail "Space on the language button did not open the chooser"
wait_until 10 has_focusable "$(l 190)" || fail "the chooser's controls cannot be read"
# The tree shows the installation folder: "lang" is the folder shown, its language folders
# below it by their own names; the first letters of a name typed select it.
tab_to lang
shot chooser-focus-tree
key Down
! focused_is lang || fail "Down in the tree stayed on lang"
xdotool type --delay 80 Deu
sleep 0.3
focused_is Deutsch || fail "typing \"Deu\" in the tree did not reach Deutsch (the focus is on $(focused))"
key Return
wait_until 10 has_focusable "$(l 190)" || fail "no OK in the chooser"
shot chooser-folder-opened
tab_to "$(l 190)"
shot chooser-focus-ok
key Return
wait_until 10 window_gone '^Language Changer$' || fail "Enter on OK did not close the chooser"
wait_until 10 window_shown '^Tavlin - ' || fail "the main window did not come back after OK"
cmp -s "$APPDIR/LANGUAGE.DRV" "$APPDIR/lang/Deutsch/Deutsch.drv" || fail "LANGUAGE.DRV is not the German file"
wait_until 10 has_focusable "$(drv_line Deutsch 28)" || fail "the main window is not in German"
sleep 1
shot german
running "$TAV_PID" || fail "the program ended"
pass
