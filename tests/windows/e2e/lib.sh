# Shared set-up of the end-to-end tests of tavlin.exe under Wine: the private desktop and the
# helpers of the Linux end-to-end tests (tests/e2e/lib.sh), with Wine in the place of the
# program's own process. Wine docks its tray icons in trayer like any XEmbed client.
#
# Layouts: install_program puts tavlin.exe and the languages in "C:\Program Files\Tavlin", as
# the installer does (the program then keeps its files in %LOCALAPPDATA%\Tavlin);
# install_portable puts them in a folder of their own with the portable marker and the
# first-run marker, as the zip does. Needs TAVLIN_EXE (tavlin.exe), TAVLIN_SOURCE_DIR,
# TAVLIN_SCREENSHOTS and TAVLIN_WINE_PREFIX (made by the wine_prefix test).
source "$TAVLIN_SOURCE_DIR/tests/e2e/lib.sh"
: "${TAVLIN_WINE_PREFIX:?the Wine prefix}"

export WINEPREFIX=$TAVLIN_WINE_PREFIX WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINE_USER_DIR=$WINEPREFIX/drive_c/users/$(id -un)
# %LOCALAPPDATA%\Tavlin: the installed program's data folder.
DATA_DIR=$WINE_USER_DIR/AppData/Local/Tavlin
PROGRAM_DIR="$WINEPREFIX/drive_c/Program Files/Tavlin"
PROGRAM_EXE='C:\Program Files\Tavlin\tavlin.exe'
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# Each test starts from a Wine server of its own, on its own display: the server's desktop
# process, which hosts the tray icons, keeps the display it was started on. The user's data
# folder, the program folder and the Run key are made afresh, and the test's traces go with it.
wine_reset() {
    wineserver --kill 2>/dev/null || true
    rm -rf "$DATA_DIR" "$DATA_DIR.new" "$PROGRAM_DIR" "$WORK/portable"
    DISPLAY= wine reg delete "$RUN_KEY" /v Tavlin /f >/dev/null 2>&1 || true
    wineserver --kill 2>/dev/null || true
}
wine_cleanup() {
    cleanup
    wine_reset
    wineserver --kill 2>/dev/null || true
}
trap wine_cleanup EXIT
wine_reset

install_program() {
    mkdir -p "$PROGRAM_DIR"
    cp "$TAVLIN_EXE" "$PROGRAM_DIR/"
    cp -r "$TAVLIN_SOURCE_DIR/lang" "$PROGRAM_DIR/"
}

# install_portable: the zip's layout in $WORK/portable; PROGRAM_EXE then names it (Z: is the
# Linux root in a Wine prefix).
install_portable() {
    local dir=$WORK/portable
    mkdir -p "$dir"
    cp "$TAVLIN_EXE" "$dir/"
    cp -r "$TAVLIN_SOURCE_DIR/lang" "$dir/"
    : >"$dir/portable.txt"
    : >"$dir/START.1ST"
    PROGRAM_EXE="Z:${dir//\//\\}\\tavlin.exe"
}

# start_tavlin [log name]: the program as the Start menu starts it, in another folder than its
# own (Windows' own folder).
start_tavlin() {
    (cd "$WINEPREFIX/drive_c/windows" && exec wine "$PROGRAM_EXE") >"$WORK/${1:-tavlin}.log" 2>&1 &
    TAV_PID=$!
}

# Under Wine the tray icons are windows of the prefix's desktop process, explorer.exe, whatever
# program they belong to; in the test's own prefix only Tavlin puts one there.
TRAY_ICON_CLASS='"explorer.exe"'

# tray_icon_drawn: Tavlin's icon shows a picture (more than the one colour of an empty slot).
tray_icon_drawn() {
    local id
    id=$(xwininfo -tree -id "$(tray_panel)" | grep -F "$TRAY_ICON_CLASS" | head -1 | awk '{ print $1 }')
    [ -n "$id" ] && [ "$(import -window "$id" -format '%k' info: 2>/dev/null)" -gt 2 ]
}

# start_tavlin_in_tray <test name>: starts the program, which is to show its tray icon, until
# Wine's tray host draws that icon. The host docks the icon's window in trayer before the icon
# is drawn into it; now and then it never draws it, and then that window takes no clicks either
# (about two starts in five on this test's desktop). Such a start is made again, as the icon is
# Wine's to draw.
start_tavlin_in_tray() {
    local attempt
    for attempt in 1 2 3; do
        start_tavlin
        wait_until 60 tray_icons_are 1 || fail "no tray icon"
        wait_until 10 tray_icon_drawn && return
        echo "note ($1): Wine's tray host left the icon undrawn; start $attempt is made again"
        wineserver --kill 2>/dev/null || true
        wait_until 15 tray_icons_are 0 || fail "the undrawn icon stayed after Wine ended"
    done
    fail "Wine's tray host left the icon undrawn in three starts"
}

# run_key: the data of the Tavlin value in the user's Run key, as `wine reg query` reads it;
# empty when there is none.
run_key() {
    wine reg query "$RUN_KEY" /v Tavlin 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p'
}

# prepare_data_folder: the data folder of a user who has chosen English already.
prepare_data_folder() {
    mkdir -p "$DATA_DIR"
    cp -r "$TAVLIN_SOURCE_DIR/lang" "$DATA_DIR/"
    cp "$TAVLIN_SOURCE_DIR/lang/English/English.drv" "$DATA_DIR/LANGUAGE.DRV"
}

# choose_language <chooser window> <folder>: opens the language folder in the chooser's tree
# with the keyboard (its name typed: the tree finds a folder by its name) and confirms with OK.
choose_language() {
    local chooser=$1
    # Keys typed while the window still settles after its first paint get lost.
    sleep 1
    press "$chooser" Home
    xdotool type --delay 60 "$2"
    sleep 0.5
    press "$chooser" Return
    sleep 1
    shot "$2-opened"
    press "$chooser" alt+o
}
