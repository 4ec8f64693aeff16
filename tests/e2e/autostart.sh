#!/usr/bin/env bash
# Start at login: saving with "start automatically" ticked writes the autostart entry
# $XDG_CONFIG_HOME/autostart/tavlin.desktop, valid for the desktop's validator; saving with it
# unticked removes the entry. The entry's command starts Tavlin as it ran: the program in its
# folder, or the launcher of an installation.
source "$(dirname "$0")/lib.sh"
: "${TAVLIN_BUILD_DIR:?the build folder}"
entry=$XDG_CONFIG_HOME/autostart/tavlin.desktop
start_display

main=
open_configuration() {
    wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown"
    main=$(window '^Tavlin - ')
    click "$main" 132 96
    sleep 0.5
}
toggle_start_at_login() { click "$main" 22 277; }
valid_entry() {
    [ -f "$entry" ] || fail "$1: no autostart entry"
    desktop-file-validate "$entry" >"$WORK/validate.log" 2>&1 ||
        fail "$1: the entry does not validate: $(cat "$WORK/validate.log")"
    [ ! -s "$WORK/validate.log" ] || fail "$1: the validator warns: $(cat "$WORK/validate.log")"
}
# start_from_entry <what>: ends Tavlin, then runs the entry's command in its folder, as the
# desktop does at login; the main window comes up.
start_from_entry() {
    local exec path
    exec=$(sed -n 's/^Exec=//p' "$entry" | sed 's/%%/%/g')
    path=$(sed -n 's/^Path=//p' "$entry")
    kill "$TAV_PID"
    wait "$TAV_PID" 2>/dev/null || true
    wait_until 10 window_gone '^Tavlin - ' || fail "$1: the main window stayed"
    (cd "${path:-$HOME}" && eval "exec $exec") >"$WORK/autostarted.log" 2>&1 &
    TAV_PID=$!
    wait_until 15 window_shown '^Tavlin - ' || fail "$1: the entry's command did not start Tavlin"
    shot "autostarted-$1"
}

install_layout
start_tavlin
open_configuration
toggle_start_at_login
save_options on
valid_entry "program"
[ "$(head -c 14 "$APPDIR/TAVLIN.INI")" = 01010300700256 ] ||
    fail "TAVLIN.INI holds $(cat "$APPDIR/TAVLIN.INI")"
toggle_start_at_login
save_options off
[ ! -e "$entry" ] || fail "unticked and saved, the entry is still there"
[ "$(head -c 14 "$APPDIR/TAVLIN.INI")" = 00010300700256 ] ||
    fail "TAVLIN.INI holds $(cat "$APPDIR/TAVLIN.INI")"
toggle_start_at_login
save_options again
grep -qx "Path=$APPDIR" "$entry" || fail "the entry does not start in Tavlin's folder: $(cat "$entry")"
start_from_entry program

# An installation: the entry starts the launcher, which finds the user's data folder.
prefix=$WORK/prefix
cmake --install "$TAVLIN_BUILD_DIR" --prefix "$prefix" >/dev/null
export XDG_DATA_HOME=$WORK/data
mkdir -p "$XDG_DATA_HOME/tavlin"
cp -r "$TAVLIN_SOURCE_DIR/lang" "$XDG_DATA_HOME/tavlin/"
cp "$TAVLIN_SOURCE_DIR/lang/English/English.drv" "$XDG_DATA_HOME/tavlin/LANGUAGE.DRV"
kill "$TAV_PID"
wait "$TAV_PID" 2>/dev/null || true
"$prefix/bin/tavlin" >"$WORK/tavlin.log" 2>&1 &
TAV_PID=$!
open_configuration
toggle_start_at_login
save_options installed
valid_entry "installed"
grep -qx "Exec=$prefix/bin/tavlin" "$entry" || fail "the entry does not start the launcher: $(cat "$entry")"
start_from_entry installed
pass
