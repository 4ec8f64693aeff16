#!/usr/bin/env bash
# An upgrade of the Debian package over a release that a user has used. The previous release
# is this build packaged with one language folder fewer, an English file one line shorter and
# a lower version. A new user starts it, chooses English in the first-run chooser and saves
# the options; the package of this build is installed over it and Tavlin started again: the
# new language and the corrected English file are in the user's data folder, LANGUAGE.DRV and
# TAVLIN.INI are as the user left them, and the chooser offers the new language.
# Needs root and dpkg; the machine's packages are as before on every exit path.
source "$(dirname "$0")/deb.sh" dpkg-shlibdeps md5sum
build_deb

# The previous release, made from this package. "~" sorts before anything in a Debian
# version, so it is older than this build's.
added=Farsi
older=$WORK/older
dpkg-deb -R "$deb" "$older"
shipped=usr/share/tavlin/lang
[ -d "$older/$shipped/$added" ] || fail "the package has no $added language to leave out"
rm -r "${older:?}/$shipped/$added"
english=$older/$shipped/English/English.drv
perl -0777 -pi -e 's/[^\r\n]*\r\n\z//' "$english"
cmp -s "$english" "$TAVLIN_SOURCE_DIR/lang/English/English.drv" &&
    fail "the older English file is not shorter"
sed -i "s/^Version: .*/Version: ${TAVLIN_VERSION}~older/" "$older/DEBIAN/control"
(cd "$older" && find usr -type f -exec md5sum {} + | sort -k2 >DEBIAN/md5sums)
dpkg-deb --root-owner-group -b "$older" "$WORK/older.deb" >/dev/null ||
    fail "could not build the older package"

home=$WORK/home
data=$home/.local/share/tavlin
mkdir -p "$home"
start_installed() {
    (cd "$home" && exec env -u XDG_DATA_HOME HOME="$home" PATH=/usr/bin:/bin tavlin) \
        >"$WORK/tavlin.log" 2>&1 &
    TAV_PID=$!
}
stop_installed() {
    kill "$TAV_PID"
    wait "$TAV_PID" 2>/dev/null || true
    TAV_PID=
}

install_deb "$WORK/older.deb"
start_display
start_installed
wait_until 30 window_shown '^Language Changer$' ||
    fail "the older release did not start a first run: $(cat "$WORK/tavlin.log")"
[ ! -e "$data/lang/$added" ] || fail "the older release's data folder has $added already"
chooser=$(window '^Language Changer$')
sleep 1
# The tree starts at the data folder: "lang", then the language folders below it.
open_language "$chooser" English
sleep 1
click "$chooser" 166 305
wait_until 10 window_gone '^Language Changer$' || fail "OK did not close the chooser"
wait_until 10 window_shown '^Tavlin - ' || fail "the main window is not shown after OK"
cmp -s "$data/LANGUAGE.DRV" "$english" || fail "LANGUAGE.DRV is not the older English file"
main=$(window '^Tavlin - ')
# The configuration button, then Save.
click "$main" 132 96
sleep 0.5
save_options older
[ -f "$data/TAVLIN.INI" ] || fail "Save wrote no TAVLIN.INI"
stop_installed
md5sum "$data/LANGUAGE.DRV" "$data/TAVLIN.INI" >"$WORK/user-files"

install_deb "$deb"
[ "$(dpkg-query -W -f='${Version}' tavlin)" = "$TAVLIN_VERSION" ] ||
    fail "dpkg has $(dpkg-query -W -f='${Version}' tavlin) after the upgrade"
start_installed
wait_until 30 window_shown '^Tavlin - ' ||
    fail "the upgraded release shows no main window: $(cat "$WORK/tavlin.log")"
window_gone '^Language Changer$' || fail "the upgraded release started a first run"
diff -r "/$shipped/$added" "$data/lang/$added" >&2 ||
    fail "the data folder lacks the language the upgrade added"
cmp -s "/$shipped/English/English.drv" "$data/lang/English/English.drv" ||
    fail "the data folder keeps the older English file"
md5sum -c --quiet "$WORK/user-files" >&2 || fail "the upgrade changed LANGUAGE.DRV or TAVLIN.INI"
[ ! -e "$data/START.1ST" ] || fail "the upgrade put the first-run marker down"

# The chooser, from the language button (third of the picture buttons), offers the new language.
click "$(window '^Tavlin - ')" 226 96
wait_until 10 window_shown '^Language Changer$' || fail "the language button did not open the chooser"
chooser=$(window '^Language Changer$')
sleep 1
open_language "$chooser" "$added"
sleep 1
shot upgraded-chooser
click "$chooser" 166 305
wait_until 10 window_gone '^Language Changer$' || fail "OK did not close the chooser"
cmp -s "$data/LANGUAGE.DRV" "/$shipped/$added/$added.drv" ||
    fail "the chooser did not offer $added"
running "$TAV_PID" || fail "the upgraded release ended"
pass
