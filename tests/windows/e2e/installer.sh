#!/usr/bin/env bash
# The installer and the portable zip. A silent install puts the program, the languages, the
# licence and the uninstaller under Program Files, a Start-menu shortcut for all users and an
# entry in Apps & features; the installed program's first start offers the chooser. An upgrade
# over a running Tavlin gives up and leaves it whole; over a closed one it keeps the user's
# language and options, and the next start brings the new release's languages into the data
# folder. A silent uninstall leaves none of the three behind, and the user's data stays.
# The zip unpacked anywhere runs in its own folder.
source "$(dirname "$0")/lib.sh"
: "${TAVLIN_SETUP:?the installer}" "${TAVLIN_ZIP:?the portable zip}" "${TAVLIN_VERSION:?}"
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavlin'
SHORTCUT="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tavlin.lnk"
installer_reset() {
    DISPLAY= wine reg delete "$UNINSTALL_KEY" /f >/dev/null 2>&1 || true
    rm -f "$SHORTCUT"
    wineserver --kill 2>/dev/null || true
}
installer_reset
trap 'installer_reset; wine_cleanup' EXIT
start_display

uninstall_value() {
    wine reg query "$UNINSTALL_KEY" /v "$1" 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_[A-Z]*[[:space:]]*//p'
}
install() { wine "$TAVLIN_SETUP" /S >"$WORK/setup.log" 2>&1; }

install || fail "the silent install failed: $(cat "$WORK/setup.log")"
for f in tavlin.exe LICENSE.txt uninstall.exe lang/English/English.drv lang/Zhongwen/Zhongwen.drv; do
    [ -f "$PROGRAM_DIR/$f" ] || fail "the install has no $f"
done
cmp -s "$PROGRAM_DIR/tavlin.exe" "$TAVLIN_EXE" || fail "the installed program is not the one built"
[ -f "$SHORTCUT" ] || fail "no Start-menu shortcut"
[ "$(uninstall_value DisplayName)" = Tavlin ] || fail "no entry in Apps & features"
[ "$(uninstall_value DisplayVersion)" = "$TAVLIN_VERSION" ] ||
    fail "Apps & features shows version '$(uninstall_value DisplayVersion)'"
[ -n "$(uninstall_value Publisher)" ] && [ -n "$(uninstall_value DisplayIcon)" ] &&
    [ -n "$(uninstall_value EstimatedSize)" ] || fail "the entry lacks publisher, icon or size"
[ -z "$(run_key)" ] || fail "the installer set up a start at login"

# The shortcut's target, started in another folder: the first start offers the chooser.
start_tavlin
wait_until 60 window_shown '^Language Changer$' || fail "the installed program shows no chooser"
sleep 2
shot installed-first-start
choose_language "$(window '^Language Changer$')" English
wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown after OK"
printf '00010300700256\r\n' >"$DATA_DIR/TAVLIN.INI"

# An upgrade while Tavlin runs gives up; once it is closed, it replaces the program and keeps
# the user's files.
if install; then fail "the installer replaced a running Tavlin"; fi
cmp -s "$PROGRAM_DIR/tavlin.exe" "$TAVLIN_EXE" || fail "the refused upgrade damaged the program"
kill "$TAV_PID"
wait_until 15 bash -c "! kill -0 $TAV_PID 2>/dev/null" || fail "Tavlin did not end"
wineserver --wait
# A file of an older release, recorded as installed, goes; a file the installer did not put
# there stays.
echo stale >"$PROGRAM_DIR/lang/English/Old.drv"
printf 'lang\\English\\Old.drv\r\n' >>"$PROGRAM_DIR/lang.files"
echo mine >"$PROGRAM_DIR/lang/English/Mine.txt"
install || fail "the upgrade failed: $(cat "$WORK/setup.log")"
[ ! -e "$PROGRAM_DIR/lang/English/Old.drv" ] || fail "the upgrade kept an old language file"
[ -f "$PROGRAM_DIR/lang/English/Mine.txt" ] || fail "the upgrade removed a file it had not installed"
rm "$PROGRAM_DIR/lang/English/Mine.txt"
# The user's copy of the languages as an older release left it: one language fewer, an older
# English file; and a language of the user's own.
rm -r "$DATA_DIR/lang/Turkce"
printf 'older\r\n' >>"$DATA_DIR/lang/English/English.drv"
mkdir -p "$DATA_DIR/lang/Mine" && printf 'mine\r\n' >"$DATA_DIR/lang/Mine/Mine.drv"
start_tavlin upgraded
wait_until 60 window_shown '^Tavlin - ' || fail "the upgraded program shows no main window"
diff -r "$PROGRAM_DIR/lang/Turkce" "$DATA_DIR/lang/Turkce" >&2 ||
    fail "the data folder lacks the language that the upgrade brought"
cmp -s "$DATA_DIR/lang/English/English.drv" "$TAVLIN_SOURCE_DIR/lang/English/English.drv" ||
    fail "the data folder keeps the older English file"
[ "$(cat "$DATA_DIR/lang/Mine/Mine.drv")" = $'mine\r' ] || fail "the user's own language changed"
kill "$TAV_PID"
wait_until 15 bash -c "! kill -0 $TAV_PID 2>/dev/null" || fail "Tavlin did not end"
wineserver --wait
cmp -s "$DATA_DIR/LANGUAGE.DRV" "$TAVLIN_SOURCE_DIR/lang/English/English.drv" ||
    fail "the upgrade changed the user's language"
[ "$(head -c 14 "$DATA_DIR/TAVLIN.INI")" = 00010300700256 ] || fail "the upgrade changed the options"

# The uninstaller runs from a copy of itself and returns at once: its work is waited for.
wine "C:\\Program Files\\Tavlin\\uninstall.exe" /S >"$WORK/uninstall.log" 2>&1 ||
    fail "the silent uninstall failed"
wait_until 60 bash -c "[ ! -e '$PROGRAM_DIR' ]" || fail "the program folder stayed: $(ls -R "$PROGRAM_DIR")"
[ ! -e "$SHORTCUT" ] || fail "the shortcut stayed"
[ -z "$(uninstall_value DisplayName)" ] || fail "the Apps & features entry stayed"
[ -f "$DATA_DIR/LANGUAGE.DRV" ] || fail "the uninstaller removed the user's data"

# Installed into a folder that holds another program's lang folder: the upgrade and the
# uninstaller remove Tavlin's languages and leave the other program's.
SHARED="$WINEPREFIX/drive_c/Shared"
mkdir -p "$SHARED/lang/Other"
echo other >"$SHARED/lang/Other/other.drv"
echo other >"$SHARED/lang/readme.txt"
for pass in install upgrade; do
    wine "$TAVLIN_SETUP" /S /D=C:\\Shared >"$WORK/setup.log" 2>&1 || fail "the $pass into C:\\Shared failed"
    [ -f "$SHARED/lang/English/English.drv" ] || fail "the $pass into C:\\Shared has no languages"
    [ -f "$SHARED/lang/Other/other.drv" ] && [ -f "$SHARED/lang/readme.txt" ] ||
        fail "the $pass removed another program's files: $(ls -R "$SHARED/lang")"
done
wine "C:\\Shared\\uninstall.exe" /S >"$WORK/uninstall.log" 2>&1 || fail "the uninstall from C:\\Shared failed"
wait_until 60 bash -c "[ ! -e '$SHARED/tavlin.exe' ] && [ ! -e '$SHARED/lang/English' ]" ||
    fail "the uninstaller left Tavlin's files: $(ls -R "$SHARED")"
[ -f "$SHARED/lang/Other/other.drv" ] && [ -f "$SHARED/lang/readme.txt" ] ||
    fail "the uninstaller removed another program's files: $(ls -R "$SHARED")"
installer_reset

# The zip, unpacked anywhere writable, runs in its own folder.
unzip -q "$TAVLIN_ZIP" -d "$WORK/zip"
dir=$(echo "$WORK"/zip/tavlin-*-win64)
[ -f "$dir/tavlin.exe" ] && [ -f "$dir/portable.txt" ] && [ -f "$dir/LICENSE.txt" ] &&
    [ -f "$dir/README.txt" ] && [ -d "$dir/lang/English" ] || fail "the zip lacks files: $(ls "$dir")"
rm -rf "$DATA_DIR"
PROGRAM_EXE="Z:${dir//\//\\}\\tavlin.exe"
start_tavlin zip
wait_until 60 window_shown '^Language Changer$' || fail "the zip's program shows no chooser"
choose_language "$(window '^Language Changer$')" Deutsch
wait_until 15 window_shown '^Tavlin - ' || fail "the main window is not shown after OK"
cmp -s "$dir/LANGUAGE.DRV" "$dir/lang/Deutsch/Deutsch.drv" || fail "LANGUAGE.DRV is not beside the zip's program"
[ ! -e "$DATA_DIR" ] || fail "the zip's program made %LOCALAPPDATA%\\Tavlin"
pass
