# Shared set-up of the end-to-end tests: a private X server with a window manager and
# `trayer` as the tray host (tools/desktop.sh), a throwaway folder laid out as an
# installation, and helpers that look at what a person can see from outside (mapped windows,
# window states, tray icons, files). Sourced by each test; needs TAVLIN_EXE,
# TAVLIN_SOURCE_DIR and TAVLIN_SCREENSHOTS.
set -euo pipefail

: "${TAVLIN_EXE:?path of the tavlin program}"
: "${TAVLIN_SOURCE_DIR:?root of the source tree}"
SHOTS=${TAVLIN_SCREENSHOTS:-$PWD/screenshots}
E2E_NAME=$(basename "$0" .sh)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tavlin-e2e.XXXXXX")
APPDIR=$WORK/app
PIDS=()
TAV_PID=
mkdir -p "$SHOTS" "$APPDIR" "$WORK/runtime"
chmod 700 "$WORK/runtime"
# A private runtime folder: the single-instance lock of a Tavlin the developer runs is not ours.
export XDG_RUNTIME_DIR=$WORK/runtime
export LC_ALL=C.UTF-8
# A start-at-login entry that a test saves is the test's own.
export XDG_CONFIG_HOME=$WORK/config
# The desktop's own session bus stays out: a StatusNotifierItem tray there would take the
# place of the tray host the test sets up. A test with a bus of its own sets TAVLIN_E2E_BUS.
[ -n "${TAVLIN_E2E_BUS:-}" ] || export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-session-bus
# Exit status that CTest reports as a skipped test (SKIP_RETURN_CODE).
SKIP=77

DESKTOP_LOGS=$WORK
source "$TAVLIN_SOURCE_DIR/tools/desktop.sh"

cleanup() {
    local pid
    for pid in ${TAV_PID:-} "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    desktop_stop
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

skip() {
    echo "SKIP ($E2E_NAME): $*"
    exit "$SKIP"
}

fail() {
    echo "FAIL ($E2E_NAME): $*" >&2
    shot failure || true
    exit 1
}

# wait_until <seconds> <command...>: polls the command ten times a second.
wait_until() { desktop_wait "$@"; }

# start_display [no-tray]: a private X server with a window manager and, unless told
# otherwise, trayer as the tray host.
start_display() {
    desktop_start_x || fail "X server did not come up"
    desktop_start_wm || fail "window manager did not come up"
    if [ "${1:-}" != no-tray ]; then
        desktop_start_tray || fail "tray host did not come up"
    fi
}

# install_layout [first-run]: the shipped languages; LANGUAGE.DRV (English) on a normal
# installation, the first-run marker instead on a first run.
install_layout() {
    cp -r "$TAVLIN_SOURCE_DIR/lang" "$APPDIR/"
    if [ "${1:-}" = first-run ]; then
        : >"$APPDIR/START.1ST"
    else
        cp "$TAVLIN_SOURCE_DIR/lang/English/English.drv" "$APPDIR/LANGUAGE.DRV"
    fi
}

start_tavlin() {
    (cd "$APPDIR" && exec "$TAVLIN_EXE") >"$WORK/tavlin.log" 2>&1 &
    TAV_PID=$!
}

running() { kill -0 "$1" 2>/dev/null; }

# The id of the first viewable top-level window whose name matches the extended regex. The
# icons embedded in the tray carry the program's name too; they are children of the tray.
window() {
    local id
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        if xwininfo -id "$id" | grep -q 'Relative upper-left X: *-\?[0-9]' &&
            [ "$(xdotool getwindowgeometry "$id" | grep -Eo '[0-9]+x[0-9]+' | cut -dx -f1)" -gt 64 ]; then
            echo "$id"
            return
        fi
    done
}
window_shown() { [ -n "$(window "$1")" ]; }
window_gone() { [ -z "$(window "$1")" ]; }

tray_panel() { desktop_tray_window; }

# The top-level window whose name matches, also while it is minimised (unmapped): the one
# the window manager keeps a WM_STATE on.
client_window() {
    local id
    for id in $(xdotool search --name "$1" 2>/dev/null); do
        if xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'window state'; then
            echo "$id"
            return
        fi
    done
}

# The ICCCM state of a window: Normal, Iconic (minimised), or Withdrawn (hidden; also when the
# window manager has taken the property away).
wm_state() {
    local state
    state=$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: *//p')
    echo "${state:-Withdrawn}"
}
wm_state_is() { [ "$(wm_state "$1")" = "$2" ]; }

# How Tavlin's icon windows show in the tray host's window tree (their class); a test of
# another system's program may set its own.
TRAY_ICON_CLASS=${TRAY_ICON_CLASS:-'("tavlin" '}

# Tavlin's icons that the tray host has embedded.
tray_icons() {
    local panel
    panel=$(tray_panel)
    [ -n "$panel" ] || { echo 0; return; }
    xwininfo -tree -id "$panel" | grep -cF "$TRAY_ICON_CLASS" || true
}
tray_icons_are() { [ "$(tray_icons)" = "$1" ]; }

# Screen box of Tavlin's first tray icon: "x y w h".
tray_icon_box() {
    local panel line size abs
    panel=$(tray_panel)
    line=$(xwininfo -tree -id "$panel" | grep -F "$TRAY_ICON_CLASS" | head -1)
    size=$(echo "$line" | grep -Eo '[0-9]+x[0-9]+\+' | head -1 | tr -d '+')
    abs=$(echo "$line" | grep -Eo '\+-?[0-9]+\+-?[0-9]+$')
    echo "$(echo "$abs" | cut -d+ -f2) $(echo "$abs" | cut -d+ -f3) ${size%x*} ${size#*x}"
}

# Screen position of the centre of Tavlin's first tray icon.
tray_icon_centre() {
    local x y w h
    read -r x y w h <<<"$(tray_icon_box)"
    echo "$((x + w / 2)) $((y + h / 2))"
}

# click <window id> <x> <y> [button]: a click at a position inside the window's client area.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
}

# press <window id> <keys...>: activates the window and types the keys as a person would.
press() {
    local id=$1
    shift
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus "$id" || true
    xdotool key --clearmodifiers "$@"
}

# open_language <chooser id> <folder>: a click on "lang", the first row of the chooser's tree,
# the folder's name typed, which the tree finds among the language folders, and Enter, which
# opens the folder as a double-click does. The rows' height follows the desktop's font, so a
# click on the folder's own row would need to know the font.
open_language() {
    click "$1" 86 86
    sleep 0.3
    xdotool type --delay 60 "$2"
    sleep 0.3
    press "$1" Return
}

# save_options <label>: Save (Alt+S) on the configuration panel of the main window $main,
# a screenshot of the confirmation, and the confirmation closed with Return.
save_options() {
    press "$main" alt+s
    wait_until 10 window_shown '^Tavlin$' || fail "no confirmation after Save"
    shot "saved-$1"
    press "$(window '^Tavlin$')" Return
    wait_until 10 window_gone '^Tavlin$' || fail "the confirmation stayed"
}

# build_deb: the Debian package of this build (TAVLIN_BUILD_DIR), made with CPack; $deb names it.
build_deb() {
    : "${TAVLIN_BUILD_DIR:?the build folder}" "${TAVLIN_VERSION:?the version of the project}"
    cpack -G DEB -B "$WORK/pkg" --config "$TAVLIN_BUILD_DIR/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 ||
        fail "cpack failed: $(tail -20 "$WORK/cpack.log")"
    deb=$WORK/pkg/tavlin_${TAVLIN_VERSION}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$WORK/pkg")"
}

shot() { import -window root "$SHOTS/$E2E_NAME-$1.png"; }

pass() { echo "PASS ($E2E_NAME)"; }
