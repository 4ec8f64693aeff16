# A machine on which an optimisation run can complete: a swap file, a memory cgroup that may
# swap, a busy program in it holding most of its memory, and a private session bus with the
# accessibility bus, so that a test can read Tavlin's controls as an assistive tool does.
# Sourced after lib.sh by tests that run as root; everything it sets up is undone on every exit
# (rig_cleanup runs before lib.sh's cleanup). A test that cannot have it skips with exit 77.

SKIP_CODE=77
RIG_SWAP=
RIG_CGROUP=
RIG_CGROUP_VERSION=
HOLDER_PID=
BUS_PID=
PROBE="/usr/bin/python3 $TAVLIN_SOURCE_DIR/tests/e2e/xprobe.py"

skip() {
    echo "SKIP ($E2E_NAME): $*"
    exit "$SKIP_CODE"
}

# The processes below `pid`, deepest first.
descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        descendants "$child"
        echo "$child"
    done
}

rig_cleanup() {
    local pid
    # The busy program and Tavlin first: a cgroup with processes cannot go, and swapoff has
    # to read back every page that is still in use.
    for pid in ${TAV_PID:-} ${HOLDER_PID:-}; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    if [ -n "$BUS_PID" ]; then
        # The accessibility bus and its registry were started by our session bus.
        for pid in $(descendants "$BUS_PID") "$BUS_PID"; do
            kill "$pid" 2>/dev/null || true
        done
    fi
    if [ -n "$RIG_CGROUP" ] && [ -d "$RIG_CGROUP" ]; then
        local i
        for ((i = 0; i < 50; i++)); do
            rmdir "$RIG_CGROUP" 2>/dev/null && break
            sleep 0.1
        done
        [ -d "$RIG_CGROUP" ] && echo "could not remove $RIG_CGROUP" >&2
    fi
    if [ -n "$RIG_SWAP" ]; then
        swapoff "$RIG_SWAP" 2>/dev/null || true
        rm -f "$RIG_SWAP"
    fi
}
trap 'rig_cleanup; cleanup' EXIT

# rig_swap_on <MiB>: a swap file of that size on disk (not on a memory file system).
rig_swap_on() {
    RIG_SWAP=$(mktemp /var/tmp/tavlin-swap.XXXXXX) || return 1
    chmod 600 "$RIG_SWAP"
    # Some file systems cannot swap to a file with unwritten extents: write it out then.
    if ! { fallocate -l "$1M" "$RIG_SWAP" && mkswap "$RIG_SWAP" >/dev/null 2>&1 &&
        swapon "$RIG_SWAP" 2>/dev/null; }; then
        dd if=/dev/zero of="$RIG_SWAP" bs=1M count="$1" status=none &&
            mkswap "$RIG_SWAP" >/dev/null 2>&1 && swapon "$RIG_SWAP" 2>/dev/null || return 1
    fi
}

# rig_cgroup <memory MiB> <swap MiB>: a new memory cgroup with that limit that may swap that
# much more. Version 2 when the unified hierarchy has the memory controller, else version 1.
rig_cgroup() {
    local memory=$(($1 * 1048576)) swap=$(($2 * 1048576)) name=tavlin-e2e.$$
    if grep -qw memory /sys/fs/cgroup/cgroup.controllers 2>/dev/null; then
        RIG_CGROUP_VERSION=2
        # A group with processes may not hand controllers down, so the new one goes beside.
        RIG_CGROUP=/sys/fs/cgroup/$name
        mkdir "$RIG_CGROUP" || return 1
        echo "$memory" >"$RIG_CGROUP/memory.max" || return 1
        [ ! -e "$RIG_CGROUP/memory.swap.max" ] || echo "$swap" >"$RIG_CGROUP/memory.swap.max" || return 1
    else
        local own
        own=$(awk -F: '$2 ~ /(^|,)memory(,|$)/ { print $3 }' /proc/self/cgroup)
        [ -n "$own" ] && [ -d /sys/fs/cgroup/memory ] || return 1
        RIG_CGROUP_VERSION=1
        RIG_CGROUP=/sys/fs/cgroup/memory${own%/}/$name
        mkdir "$RIG_CGROUP" || return 1
        echo "$memory" >"$RIG_CGROUP/memory.limit_in_bytes" || return 1
        # Memory and swap together; without swap accounting the limit holds for memory only.
        [ ! -e "$RIG_CGROUP/memory.memsw.limit_in_bytes" ] ||
            echo $((memory + swap)) >"$RIG_CGROUP/memory.memsw.limit_in_bytes" || return 1
    fi
}

# The processes that the kernel ended in the group for want of memory.
rig_oom_kills() {
    local file=$RIG_CGROUP/memory.events
    [ "$RIG_CGROUP_VERSION" = 2 ] || file=$RIG_CGROUP/memory.oom_control
    awk '$1 == "oom_kill" { print $2 }' "$file"
}

# rig_run_in_group <command...>: starts the command in the group, in the background.
rig_run_in_group() {
    (echo "$BASHPID" >"$RIG_CGROUP/cgroup.procs" && exec "$@") &
}

# rig_holder <MiB>: a busy program in the group that writes every page of that much memory,
# then sleeps; HOLDER_PID is its process. rig_holder_touch makes it write every page again,
# which brings what went to swap back into memory.
rig_holder() {
    rig_run_in_group /usr/bin/python3 -c '
import signal, sys, time
size = int(sys.argv[1]) << 20
# Private memory, like any program data (shared memory would swap as files do).
block = bytearray(size)
touches = 0
def touch(*_):
    global touches
    block[::4096] = bytes([touches % 256 + 1]) * len(range(0, size, 4096))
    touches += 1
    print("touched", touches, flush=True)
touch()
signal.signal(signal.SIGUSR1, touch)
while True:
    time.sleep(3600)' "$1" >"$WORK/holder.log" 2>&1
    HOLDER_PID=$!
    wait_until 60 grep -q "touched 1" "$WORK/holder.log"
}
rig_holder_touch() {
    local before
    before=$(grep -c touched "$WORK/holder.log")
    kill -USR1 "$HOLDER_PID"
    wait_until 120 bash -c "[ \$(grep -c touched '$WORK/holder.log') -gt $before ]"
}

# Swapped-out memory of a process, KiB.
swapped_kib() { awk '$1 == "VmSwap:" { print $2 }' "/proc/$1/status"; }

# A private session bus; Qt then finds the accessibility bus on it and, asked to, serves its
# controls there.
start_session_bus() {
    local out
    out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || return 1
    export DBUS_SESSION_BUS_ADDRESS=$(echo "$out" | sed -n 1p)
    BUS_PID=$(echo "$out" | sed -n 2p)
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# Tavlin in the group, started in the installation folder as start_tavlin does.
start_tavlin_in_group() {
    (cd "$APPDIR" && echo "$BASHPID" >"$RIG_CGROUP/cgroup.procs" && exec "$TAVLIN_EXE") \
        >"$WORK/tavlin.log" 2>&1 &
    TAV_PID=$!
}

# controls: Tavlin's controls on screen, as xprobe.py controls prints them.
controls() { $PROBE controls Tavlin 2>/dev/null; }

# The run's progress bar (the one whose maximum is not 100) as "value maximum x y w h".
run_progress() {
    controls | awk -F'|' '$1 == "progress bar" && $5 != "" && $5 != 100 { print $4, $5, $6, $7, $8, $9; exit }'
}
