#!/usr/bin/env bash
# The Debian package: built from this build with CPack, it holds what `cmake --install` puts
# under /usr; installed with dpkg, `tavlin` from the PATH starts a first run (the language
# chooser) for a new user and tells its version; removed again, it leaves none of its files.
# Needs root and dpkg; the machine's packages are as before on every exit path.
source "$(dirname "$0")/deb.sh" dpkg-shlibdeps

# The package, and the files it holds, beside what `cmake --install` puts under /usr.
build_deb
for field in Section Priority Maintainer Homepage Description; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
    fail "the dependencies miss Qt's widgets library: $(dpkg-deb -f "$deb" Depends)"
DESTDIR=$WORK/stage cmake --install "$TAVLIN_BUILD_DIR" --prefix /usr >/dev/null
(cd "$WORK/stage" && find . ! -type d | sed 's/^\.//' | sort) >"$WORK/installed"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's/^\.//' | sort >"$WORK/packaged"
diff -u "$WORK/installed" "$WORK/packaged" >&2 ||
    fail "the package does not hold the files that cmake --install puts under /usr"

install_deb "$deb"
dpkg -L tavlin >"$WORK/files"
grep -qx /usr/bin/tavlin "$WORK/files" || fail "the package has no /usr/bin/tavlin"
grep -qx /usr/share/man/man1/tavlin.1.gz "$WORK/files" || fail "the package has no manual page"
grep -qx /usr/share/doc/tavlin/copyright "$WORK/files" || fail "the package has no copyright file"

# A new user, who starts `tavlin` as a desktop would: by name, from the PATH.
home=$WORK/home
mkdir -p "$home"
as_user() { env -u XDG_DATA_HOME HOME="$home" PATH=/usr/bin:/bin "$@"; }
version=$(as_user env -u DISPLAY tavlin --version) || fail "tavlin --version failed"
[ "$version" = "Tavlin $TAVLIN_VERSION" ] || fail "tavlin --version says '$version'"
start_display
(cd "$home" && exec env -u XDG_DATA_HOME HOME="$home" PATH=/usr/bin:/bin tavlin) \
    >"$WORK/tavlin.log" 2>&1 &
TAV_PID=$!
wait_until 30 window_shown '^Language Changer$' ||
    fail "the installed tavlin did not start a first run: $(cat "$WORK/tavlin.log")"
shot first-run
window_gone '^Tavlin - ' || fail "the main window is shown on a first run"
[ -f "$home/.local/share/tavlin/START.1ST" ] || fail "the user's data folder has no first-run marker"
kill "$TAV_PID"
wait "$TAV_PID" 2>/dev/null || true
TAV_PID=

dpkg -r tavlin >"$WORK/dpkg.log" 2>&1 || fail "dpkg -r failed: $(cat "$WORK/dpkg.log")"
! known_to_dpkg || fail "dpkg still knows the package after its removal"
# Files must be gone; a folder may stay only while another package or other files keep it.
while read -r path; do
    if [ -d "$path" ]; then
        [ -n "$(ls -A "$path")" ] || dpkg -S "$path" >/dev/null 2>&1 ||
            fail "the package left its empty folder $path"
    elif [ -e "$path" ] || [ -L "$path" ]; then
        fail "the package left $path"
    fi
done <"$WORK/files"
pass
