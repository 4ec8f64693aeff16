#!/usr/bin/env bash
# An installation under a prefix of our own: the desktop entry and the metainfo validate, and
# the launcher starts Tavlin on a first run, with the language chooser, in the user's own
# data folder, which it seeds with the languages and the first-run marker.
source "$(dirname "$0")/lib.sh"
: "${TAVLIN_BUILD_DIR:?the build folder}"
prefix=$WORK/prefix
cmake --install "$TAVLIN_BUILD_DIR" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/tavlin.desktop" ||
    fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/"*.metainfo.xml >/dev/null ||
    fail "the AppStream metainfo does not validate"
[ -f "$prefix/share/icons/hicolor/48x48/apps/tavlin.png" ] || fail "no icon in the hicolor theme"

start_display
export XDG_DATA_HOME=$WORK/data
"$prefix/bin/tavlin" >"$WORK/tavlin.log" 2>&1 &
TAV_PID=$!
wait_until 15 window_shown '^Language Changer$' || fail "the launcher did not start a first run"
shot first-run
[ -f "$XDG_DATA_HOME/tavlin/START.1ST" ] || fail "the data folder has no first-run marker"
[ -f "$XDG_DATA_HOME/tavlin/lang/English/English.drv" ] || fail "the data folder has no languages"
window_gone '^Tavlin - ' || fail "the main window is shown on a first run"
pass
