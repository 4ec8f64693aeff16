#!/usr/bin/env bash
# An installation under a prefix of our own: the desktop entry and the metainfo validate, and
# the launcher starts Tavlin on a first run, with the language chooser, in the user's own
# data folder, which Tavlin makes with the installed languages and the first-run marker, also
# over what a first start of an older release left when it was cut short. A file in the
# folder's place is refused with a message and left as it is.
source "$(dirname "$0")/lib.sh"
: "${TAVLIN_BUILD_DIR:?the build folder}"
prefix=$WORK/prefix
cmake --install "$TAVLIN_BUILD_DIR" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/tavlin.desktop" ||
    fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/"*.metainfo.xml >/dev/null ||
    fail "the AppStream metainfo does not validate"
[ -f "$prefix/share/icons/hicolor/48x48/apps/tavlin.png" ] || fail "no icon in the hicolor theme"

export XDG_DATA_HOME=$WORK/data
"$prefix/bin/tavlin" --version >/dev/null || fail "tavlin --version failed"
[ ! -e "$XDG_DATA_HOME/tavlin" ] || fail "tavlin --version made the data folder"

# The launcher of an older release was stopped while it copied the languages: a folder with
# part of them and no first-run marker.
mkdir -p "$XDG_DATA_HOME/tavlin/lang/English"
head -c 100 "$prefix/share/tavlin/lang/English/English.drv" >"$XDG_DATA_HOME/tavlin/lang/English/English.drv"

start_display
"$prefix/bin/tavlin" >"$WORK/tavlin.log" 2>&1 &
TAV_PID=$!
wait_until 15 window_shown '^Language Changer$' || fail "the launcher did not start a first run"
shot first-run
[ -f "$XDG_DATA_HOME/tavlin/START.1ST" ] || fail "the data folder has no first-run marker"
diff -r "$prefix/share/tavlin/lang" "$XDG_DATA_HOME/tavlin/lang" >&2 ||
    fail "the data folder does not hold the installed languages"
window_gone '^Tavlin - ' || fail "the main window is shown on a first run"
kill "$TAV_PID"
wait "$TAV_PID" 2>/dev/null || true

export XDG_DATA_HOME=$WORK/other
mkdir -p "$XDG_DATA_HOME"
echo "the user's file" >"$XDG_DATA_HOME/tavlin"
"$prefix/bin/tavlin" >"$WORK/tavlin.log" 2>&1 &
TAV_PID=$!
wait_until 15 window_shown '^Tavlin$' || fail "no message about the data folder"
shot no-data-folder
press "$(window '^Tavlin$')" Return
status=0
wait "$TAV_PID" 2>/dev/null || status=$?
TAV_PID=
[ "$status" = 1 ] || fail "tavlin ended with $status without its data folder"
grep -q "cannot make its data folder" "$WORK/tavlin.log" || fail "tavlin said: $(cat "$WORK/tavlin.log")"
[ "$(cat "$XDG_DATA_HOME/tavlin")" = "the user's file" ] || fail "the file in the folder's place changed"
[ "$(ls -A "$XDG_DATA_HOME")" = tavlin ] || fail "left beside the file: $(ls -A "$XDG_DATA_HOME")"
pass
