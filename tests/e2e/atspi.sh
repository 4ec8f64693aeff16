# The accessibility tree of Tavlin as an assistive tool reads it: a private session bus, on
# which Qt finds the accessibility bus and serves its controls, and helpers that read the
# controls over AT-SPI. Sourced after lib.sh; the buses go with the test.

PROBE="/usr/bin/python3 $TAVLIN_SOURCE_DIR/tests/e2e/xprobe.py"
A11Y_BUS_PID=

# The processes below `pid`, deepest first.
a11y_descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        a11y_descendants "$child"
        echo "$child"
    done
}

a11y_cleanup() {
    local pid
    [ -n "$A11Y_BUS_PID" ] || return 0
    # The accessibility bus and its registry were started by our session bus.
    for pid in $(a11y_descendants "$A11Y_BUS_PID") "$A11Y_BUS_PID"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap 'a11y_cleanup; cleanup' EXIT

start_accessibility_bus() {
    local out
    out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || return 1
    export DBUS_SESSION_BUS_ADDRESS=$(echo "$out" | sed -n 1p)
    A11Y_BUS_PID=$(echo "$out" | sed -n 2p)
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# Tavlin's controls on screen that take the focus, as "role|name|focused".
focusable() { $PROBE focusable Tavlin 2>/dev/null; }
# The control that has the focus, as "role|name".
focused() { $PROBE focused Tavlin 2>/dev/null; }
focused_is() { [ "$(focused | cut -d'|' -f2-)" = "$1" ]; }
# Presses the control named $1 through its accessible action.
press_named() { $PROBE press Tavlin "$1"; }
# The description of the object named $1.
description_of() { $PROBE description Tavlin "$1" 2>/dev/null; }
# Whether a control that takes the focus is named $1. (grep reads all: an early exit would
# fail the pipe.)
has_focusable() { focusable | cut -d'|' -f2 | grep -cxF -- "$1" >/dev/null; }

# drv_line <folder> <n>: line n of a shipped language file, as the program shows it in a
# name: without the CR and without the access key's marker.
drv_line() {
    sed -n "$(($2 + 1))p" "$TAVLIN_SOURCE_DIR/lang/$1/$1.drv" | tr -d '\r&'
}
