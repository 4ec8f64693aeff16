#!/usr/bin/env bash
# Arabic chosen with the keyboard alone: the language button, the first letters of the folder's
# name typed in the chooser's tree (it shows the language by its own name, "العربية"), Tab to
# OK and Enter. The main window then speaks Arabic and is mirrored: the captions stand at the
# right of their figures, Close at the left of the footer.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi.sh"

[ -f "$TAVLIN_SOURCE_DIR/lang/Arabiya/Arabiya.drv" ] || skip "no Arabic language folder"
start_accessibility_bus || fail "no session bus"
start_display
install_layout
start_tavlin
wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown"
wait_until 20 bash -c "$PROBE focusable Tavlin | grep -q ." || fail "Tavlin's controls cannot be read"
sleep 1
key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
tab_to() {
    local i
    for ((i = 0; i < 20; i++)); do
        focused_is "$1" && return 0
        key Tab
    done
    fail "Tab did not reach \"$1\" (the focus is on $(focused))"
}
en() { drv_line English "$1"; }
ar() { drv_line Arabiya "$1"; }

tab_to "$(en 53)"
key space
wait_until 10 window_shown '^Language Changer$' || fail "Space on the language button did not open the chooser"
tab_to lang
xdotool type --delay 80 Arab
sleep 0.5
focused_is "$(ar 4)" || fail "typing \"Arab\" did not select العربية (the focus is on $(focused))"
wait_until 10 has_focusable "$(en 190)" || fail "no OK in the chooser"
shot chooser-arabic-selected
tab_to "$(en 190)"
key Return
wait_until 10 window_gone '^Language Changer$' || fail "Enter on OK did not close the chooser"
wait_until 10 window_shown '^Tavlin - ' || fail "the main window did not come back after OK"
cmp -s "$APPDIR/LANGUAGE.DRV" "$APPDIR/lang/Arabiya/Arabiya.drv" || fail "LANGUAGE.DRV is not the Arabic file"
wait_until 10 has_focusable "$(ar 28)" || fail "the main window is not in Arabic"
sleep 1
shot arabic

# Where things stand on screen ("role|name|text|value|maximum|x|y|width|height"; a label's
# text is its name).
controls=$($PROBE controls Tavlin)
x_of() { echo "$controls" | awk -F'|' -v t="$1" '$3 == t || $2 == t { print $6; exit }'; }
caption=$(x_of "$(ar 31)")
figure=$(echo "$controls" | awk -F'|' '$1 == "label" && $2 ~ / Bytes$/ { print $6; exit }')
close=$(x_of "$(ar 50)")
main=$(window '^Tavlin - ')
eval "$(xdotool getwindowgeometry --shell "$main")"
[ -n "$caption" ] && [ -n "$figure" ] && [ -n "$close" ] || fail "controls not found: $controls"
[ "$caption" -gt "$figure" ] || fail "the caption ($caption) is not right of its figure ($figure)"
[ "$close" -lt $((X + WIDTH / 2)) ] || fail "Close ($close) is not in the left half of the window ($X+$WIDTH)"
running "$TAV_PID" || fail "the program ended"
pass
