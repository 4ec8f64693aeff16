# A private desktop for running Tavlin where there is none: an X server (Xvfb), a window
# manager (openbox), an XEmbed tray host (trayer) and, for Wayland, a compositor (weston).
# Sourced by tools/run-tavlin.sh (`make run` without a display) and by the end-to-end tests
# (tests/e2e/lib.sh). Each start function waits until its part is ready, returns non-zero
# with a message on stderr when it does not come up, and appends the pid of what it started
# to DESKTOP_PIDS; desktop_stop ends them all, newest first.
#
# Needs: Xvfb, xdpyinfo (x11-utils), openbox, trayer, xdotool, xprop; weston for Wayland.

DESKTOP_PIDS=()
# Where the parts write their logs; a throwaway folder unless the caller sets one.
DESKTOP_LOGS=${DESKTOP_LOGS:-$(mktemp -d "${TMPDIR:-/tmp}/tavlin-desktop.XXXXXX")}

# desktop_wait <seconds> <command...>: polls the command ten times a second until it succeeds.
desktop_wait() {
    local seconds=$1
    shift
    local i
    for ((i = 0; i < seconds * 10; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

# desktop_start_x [geometry]: Xvfb on the first free display number (the server picks it and
# reports it through -displayfd); exports DISPLAY once the server answers.
desktop_start_x() {
    local geometry=${1:-1024x768x24}
    local fifo
    fifo=$(mktemp -u "$DESKTOP_LOGS/displayfd.XXXXXX")
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$fifo" >"$DESKTOP_LOGS/xvfb.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    local number=
    # The read returns when the server has written its number, or with nothing when it died.
    read -r -t 30 number <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$number" ]; then
        echo "desktop: the X server did not start: $(cat "$DESKTOP_LOGS/xvfb.log")" >&2
        return 1
    fi
    export DISPLAY=:$number
    desktop_wait 30 xdpyinfo || {
        echo "desktop: the X server on $DISPLAY does not answer" >&2
        return 1
    }
}

# desktop_start_wm: openbox, once it has taken the screen. A window manager that starts while
# the server still settles can fail to connect: it gets three tries.
desktop_start_wm() {
    local try
    for try in 1 2 3; do
        openbox >"$DESKTOP_LOGS/openbox.log" 2>&1 &
        DESKTOP_PIDS+=($!)
        if desktop_wait 5 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"; then
            return 0
        fi
    done
    echo "desktop: the window manager did not come up: $(cat "$DESKTOP_LOGS/openbox.log")" >&2
    return 1
}

# The window of the XEmbed tray host (trayer calls it "panel"); nothing when none is up.
desktop_tray_window() { xdotool search --onlyvisible --name '^panel$' 2>/dev/null | head -1; }

# desktop_start_tray: trayer at the bottom right, once its window is up.
desktop_start_tray() {
    trayer --edge bottom --align right --widthtype request --height 24 \
        >"$DESKTOP_LOGS/trayer.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    desktop_wait 30 bash -c "xdotool search --onlyvisible --name '^panel\$' | grep -q ." || {
        echo "desktop: the tray host did not come up" >&2
        return 1
    }
}

# desktop_start_weston <backend> [options...]: a Wayland compositor with its own socket in
# XDG_RUNTIME_DIR (which must exist, mode 700); exports WAYLAND_DISPLAY once the socket is
# there. --debug lets weston-screenshooter and weston-debug in.
desktop_start_weston() {
    local backend=$1
    shift
    local socket=tavlin-wayland-$$
    weston --backend="$backend" --socket="$socket" --no-config --debug "$@" \
        >"$DESKTOP_LOGS/weston.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    desktop_wait 30 test -S "$XDG_RUNTIME_DIR/$socket" || {
        echo "desktop: weston did not start: $(tail -5 "$DESKTOP_LOGS/weston.log")" >&2
        return 1
    }
    export WAYLAND_DISPLAY=$socket
    # The desktop shell is up once its panel is drawn.
    desktop_wait 30 grep -q "launching '.*weston-desktop-shell'" "$DESKTOP_LOGS/weston.log" || {
        echo "desktop: weston's shell did not start" >&2
        return 1
    }
}

# desktop_stop: ends everything started here, newest first.
desktop_stop() {
    local i
    for ((i = ${#DESKTOP_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${DESKTOP_PIDS[i]}" 2>/dev/null || true
    done
    for ((i = ${#DESKTOP_PIDS[@]} - 1; i >= 0; i--)); do
        wait "${DESKTOP_PIDS[i]}" 2>/dev/null || true
    done
    DESKTOP_PIDS=()
}
