#!/bin/bash
# The guest's side of rig.sh, run as root in the host's root (read-only) once the guest's init
# has mounted /proc, /sys, /dev, a tmpfs on /run and the rig's folder on /run/rig: mounts the
# groups and the swap, runs the tests (or the benchmark) and writes the results to
# /run/rig/results. The guest powers off when it ends.
#
# The groups, as a systemd desktop has them, with the memory controller on at every level:
#   /user.slice/user-1000.slice/user@1000.service      delegated to the user (here: nobody)
#       app.slice/hog.scope        the hog, a program of the user's holding memory
#       app.slice/driver.scope     the driver, standing for Tavlin, and Tavlin itself
#   /plain.slice/leaf.scope        a group without the memory controller, delegated too
#
# Disks: /dev/vda the swap, /dev/vdb 160 MB whose blocks become file cache when read.

export PATH=/usr/sbin:/usr/bin:/sbin:/bin
export TMPDIR=/run/tmp
mkdir -p $TMPDIR && chmod 1777 $TMPDIR
# shellcheck disable=SC1091
. /run/rig/guest.env
RESULTS=/run/rig/results
: > "$RESULTS"
mount -t cgroup2 cgroup2 /sys/fs/cgroup || { echo "[0 s] FAIL cgroup2 cannot be mounted" > "$RESULTS"; exit 1; }
SWAP=/dev/vda
CACHE_DISK=/dev/vdb
swapon $SWAP || echo "[0 s] FAIL no swap" >> "$RESULTS"
# The kernel drops a block device's cache when its last user closes it: this shell holds the
# cache disk open, so that the blocks a reader leaves behind stay cached (in its group).
exec 7< $CACHE_DISK || echo "[0 s] FAIL no cache disk" >> "$RESULTS"

CG=/sys/fs/cgroup
USERS=$CG/user.slice/user-1000.slice
MANAGER=$USERS/user@1000.service
APPS=$MANAGER/app.slice
USER_ID=65534
STATE=/run/hog
mkdir -p "$STATE" && chmod 0777 "$STATE"

# Process creation is slow in the guest: the helpers below use the shell's builtins only.
note() {
    local up _
    read -r up _ < /proc/uptime
    echo "[$up s] $*" >> "$RESULTS"
}
# pause <seconds>: a wait without a process, on a pipe that never gets data.
mkfifo /run/never && exec 9<> /run/never
pause() { read -r -t "$1" -u 9; }
check() { # check <name> <condition...>: PASS or FAIL with the name
    local name=$1
    shift
    if "$@"; then note "PASS $name"; else note "FAIL $name"; fi
}

set_up_groups() {
    echo +memory > $CG/cgroup.subtree_control
    mkdir -p "$APPS/hog.scope" "$APPS/driver.scope" "$CG/plain.slice/leaf.scope"
    for group in $CG/user.slice "$USERS" "$MANAGER" "$APPS"; do
        echo +memory > "$group/cgroup.subtree_control"
    done
    # The delegation: the user's manager and everything below it belong to the user.
    chown -R $USER_ID:$USER_ID "$MANAGER" "$CG/plain.slice/leaf.scope"
}

# as_user <group> <command...>: runs the command as the user, inside the group. The shell
# puts itself into the group and becomes the command, which keeps its process ID.
ENTER='echo $$ > "$0/cgroup.procs" && exec setpriv --reuid '$USER_ID' --regid '$USER_ID' --clear-groups -- "$@"'
as_user() { sh -c "$ENTER" "$@"; }
# as_root_in <group> <command...>: the same as root.
as_root_in() { sh -c 'echo $$ > "$0/cgroup.procs" && exec "$@"' "$@"; }

# value <key> <file>: the value of a "key=value" line.
value() {
    local line
    while IFS= read -r line; do
        [ "${line%%=*}" = "$1" ] && { echo "${line#*=}"; return; }
    done < "$2"
}
bytes_of() { local bytes=-1; [ -r "$1" ] && read -r bytes < "$1"; echo "$bytes"; }
first_line() { local line=; [ -r "$1" ] && read -r line < "$1"; echo "$line"; }
mib() { echo $(($1 / 1048576)); }
# refaulted <group folder>: bytes of the pages that came back into the group so far.
refaulted() {
    echo $((($(stat_of "$1" workingset_refault_anon) + $(stat_of "$1" workingset_refault_file)) * 4096))
}
# stat_of <group> <key>: a figure of the group's memory.stat, -1 without it.
stat_of() {
    local key number
    while read -r key number; do
        [ "$key" = "$2" ] && { echo "$number"; return; }
    done < "$1/memory.stat"
    echo -1
}
# available_mb: the kernel's MemAvailable.
available_mb() {
    local key number _
    while read -r key number _; do
        [ "$key" = MemAvailable: ] && { echo $((number / 1024)); return; }
    done < /proc/meminfo
    echo -1
}
drop_caches() {
    sync
    echo 3 > /proc/sys/vm/drop_caches
}
# read_cache_disk <group>: reads the cache disk once from inside the group, whose file cache
# its blocks become.
read_cache_disk() {
    as_root_in "$1" dd if=$CACHE_DISK of=/dev/null bs=1M 2> /run/dd.err ||
        note "  the cache disk could not be read: $(< /run/dd.err)"
}
majflt_of() { local rest=${1#*majflt=}; echo "${rest%% *}"; }

HOG_PID=
start_hog() { # start_hog <MB> [touch MB]
    rm -f "$STATE/state"
    # Started here, not through a function, so that $! is the hog's own process ID.
    sh -c "$ENTER" "$APPS/hog.scope" "$HOG" "$1" "$STATE/state" ${2:+"$2"} &
    HOG_PID=$!
    for ((i = 0; i < 600; i++)); do
        [ "$(first_line "$STATE/state")" = ready ] && return 0
        kill -0 $HOG_PID 2> /dev/null || return 1
        pause 0.2
    done
    return 1
}
touch_hog() { # prints the hog's "touched majflt=… ms=…" line
    rm -f "$STATE/state"
    kill -USR1 $HOG_PID
    local line
    for ((i = 0; i < 2400; i++)); do
        line=$(first_line "$STATE/state")
        [ "${line%% *}" = touched ] && { echo "$line"; return 0; }
        pause 0.2
    done
    return 1
}
hog_lives() { [ "$(first_line /proc/$HOG_PID/comm)" = "$(basename "$HOG" | cut -c1-15)" ]; }
stop_hog() {
    [ -n "$HOG_PID" ] && kill -TERM $HOG_PID 2> /dev/null && wait $HOG_PID 2> /dev/null
    HOG_PID=
}

# Tavlin as a user starts it from a terminal: in its data folder, which holds the English texts
# and nothing else, with no Tavlin running, without a display, as the user and inside the
# driver's group. The root is read-only: its home and its runtime folder (mode 0700, where the
# channel to a running Tavlin would be) lie under /run.
DATA=/run/tavlin
set_up_program() {
    mkdir -p $DATA /run/home /run/runtime
    cp "$LANGUAGE_FILE" $DATA/LANGUAGE.DRV
    chown -R $USER_ID:$USER_ID $DATA /run/home /run/runtime
    chmod 0700 /run/runtime
}
# run_tavlin <output> <arguments...>: standard output into <output>, errors into <output>.err,
# and both into the results (not the benchmark's); returns Tavlin's exit status.
run_tavlin() {
    local out=$1 status line
    shift
    cd $DATA || return 99
    HOME=/run/home XDG_RUNTIME_DIR=/run/runtime QT_QPA_PLATFORM=offscreen \
        as_user "$APPS/driver.scope" "$PROGRAM" "$@" > "$out" 2> "$out.err"
    status=$?
    cd /
    [ "$MODE" = bench ] && return $status
    note "  tavlin $* (exit $status)"
    while IFS= read -r line; do echo "    $line" >> "$RESULTS"; done < "$out"
    while IFS= read -r line; do echo "    stderr: $line" >> "$RESULTS"; done < "$out.err"
    return $status
}
# has_line <file> <pattern>: a line of the file matches the pattern (a glob) whole.
has_line() {
    local line
    while IFS= read -r line; do
        # shellcheck disable=SC2053 # the pattern is a glob
        [[ $line == $2 ]] && return 0
    done < "$1"
    return 1
}
# has_lines <file> <pattern...>: a matching line for every pattern.
has_lines() {
    local file=$1 pattern
    shift
    for pattern; do has_line "$file" "$pattern" || return 1; done
}
lacks_line() { ! has_line "$@"; }
# block_run_ended <status> <file>: completed with its closing entries, or refused because the
# block could not be had.
block_run_ended() {
    if [ "$1" = 0 ]; then
        has_line "$2" "Optimisation finished: *" && has_line "$2" "Freed [0-9]* MB *"
    else
        [ "$1" = 1 ] && has_line "$2" "The memory block could not be reserved."
    fi
}
# is_percent <text>: a share between 0 and 100 with two decimals, as the report prints it.
is_percent() { [[ $1 =~ ^[0-9]{1,3}\.[0-9]{2}$ ]] && [ "${1%.*}" -le 100 ]; }
# number_in <file> <regular expression with one group>: the digits of that group in the first
# line that matches (a number without its separators), -1 without one.
number_in() {
    local line
    while IFS= read -r line; do
        [[ $line =~ $2 ]] && { echo "${BASH_REMATCH[1]//[!0-9]/}"; return; }
    done < "$1"
    echo -1
}

run_tests() {
    local out=/run/out ran=/run/tavlin.out status total freed
    set_up_program
    # The report's figures, with the memory pressure: the kernel measures it (PSI).
    as_user "$APPS/driver.scope" "$DRIVER" report > $out
    sed 's/^/  report: /' $out >> "$RESULTS"
    check "report: figures of the guest" [ "$(value total $out)" -gt 0 ]
    check "report: the kernel measures the pressure" [ -r /proc/pressure/memory ]
    check "report: the pressure, a share in per cent" is_percent "$(value pressure $out)"

    # Tavlin's status: the figures' rows, the total the platform reports, and the pressure row.
    total=$(value total $out)
    run_tavlin $ran --status
    status=$?
    check "status: exit 0" [ $status = 0 ]
    check "status: the rows of the figures" has_lines $ran "Total physical memory: [0-9]* Bytes" \
        "Memory load: [0-9]* %" "Available memory: [0-9]* %" \
        "Available physical memory: [0-9]* Bytes" "Total paging file: [0-9]* Bytes" \
        "Level: @(emergency|between the levels|optimal)"
    check "status: the total of the guest" \
        [ "$(number_in $ran '^Total physical memory: ([0-9,. ]+) Bytes$')" = "$total" ]
    check "status: the pressure row" has_line $ran "Memory pressure: [0-9]*.[0-9][0-9] %"

    # The choice: the user's manager, the highest group the user may write.
    as_user "$APPS/driver.scope" "$DRIVER" choose > $out
    check "choose: the user's manager" \
        [ "$(value group $out)" = /user.slice/user-1000.slice/user@1000.service ]
    TAVLIN_RECLAIM_CGROUP=/user.slice/user-1000.slice/user@1000.service/app.slice \
        as_user "$APPS/driver.scope" "$DRIVER" choose > $out
    check "choose: the group the environment names" \
        [ "$(value group $out)" = /user.slice/user-1000.slice/user@1000.service/app.slice ]

    # A reclaim of 60 MB from a group whose hog holds 120 MB, with swap: about that much goes
    # to swap, and the hog lives on and reads its pages back (of its first MB only: a page read
    # back from swap is slow in this guest).
    start_hog 120 1 || note "FAIL the hog did not start"
    local swap_before
    swap_before=$(bytes_of "$APPS/hog.scope/memory.swap.current")
    as_user "$APPS/driver.scope" "$DRIVER" reclaim 60 > $out
    sed 's/^/  reclaim: /' $out >> "$RESULTS"
    local swapped=$(($(bytes_of "$APPS/hog.scope/memory.swap.current") - swap_before))
    note "  hog swapped $(mib $swapped) MB"
    check "reclaim: all chunks done" [ "$(value completed $out)" = $((60 * 1048576)) ]
    check "reclaim: not partial, no error" [ "$(value partial $out)/$(value error $out)" = 0/none ]
    check "reclaim: progress in chunks of 16 MiB" [ "$(value chunks $out)" = 4 ]
    check "reclaim: 60 MB freed at least" [ "$(value freed $out)" -ge $((60 * 1048576)) ]
    check "reclaim: the hog's pages went to swap (50 MB at least)" [ $swapped -ge $((50 * 1048576)) ]
    check "reclaim: the hog lives" hog_lives
    local touched
    touched=$(touch_hog)
    note "  hog: $touched"
    check "reclaim: the hog reads its pages back from swap" \
        [ "$(majflt_of "$touched")" -gt 0 ]
    stop_hog

    # No swap, and no cache to speak of: the kernel stops early (EAGAIN), a partial reclaim.
    swapoff $SWAP
    start_hog 100 || note "FAIL the hog did not start without swap"
    as_user "$APPS/driver.scope" "$DRIVER" reclaim 80 > $out
    sed 's/^/  no swap: /' $out >> "$RESULTS"
    check "no swap: partial" [ "$(value partial $out)" = 1 ]
    check "no swap: no other error" [ "$(value error $out)" = none ]
    check "no swap: less than asked completed" [ "$(value completed $out)" -lt $((80 * 1048576)) ]
    check "no swap: the hog lives" hog_lives
    # Tavlin's run on the same hog's group, named: nothing there can be reclaimed, and the run
    # is refused before the kernel is asked.
    local hog_group=/user.slice/user-1000.slice/user@1000.service/app.slice/hog.scope
    TAVLIN_RECLAIM_CGROUP=$hog_group run_tavlin $ran --free 40
    status=$?
    check "no swap: Tavlin refuses" [ $status = 1 ]
    check "no swap: too little in the group" has_line $ran \
        "The memory group does not hold that much to reclaim."
    check "no swap: no way named" lacks_line $ran "Way: *"
    check "no swap: the hog lives after Tavlin's run" hog_lives
    swapon $SWAP

    # Swap, but the slice above the hog's group may hold 8 MB of it: Tavlin's estimate reads
    # the named group's limit only, the kernel stops at the slice's (EAGAIN). The run completes
    # with what the kernel freed.
    echo 8M > "$APPS/memory.swap.max"
    TAVLIN_RECLAIM_CGROUP=$hog_group run_tavlin $ran --free 40
    status=$?
    echo max > "$APPS/memory.swap.max"
    check "swap limit: completed" [ $status = 0 ]
    check "swap limit: the kernel's way, from the named group" has_line $ran \
        "Way: the kernel reclaims memory from $hog_group"
    freed=$(number_in $ran '^The kernel freed ([0-9,.]+) MB of the [0-9,.]+ MB asked for\.$')
    check "swap limit: a partial reclaim, some MB of the 40" [ "$freed" -ge 1 -a "$freed" -lt 40 ]
    check "swap limit: the closing entries" has_line $ran "Optimisation finished: *"
    check "swap limit: the hog lives" hog_lives

    # The same hog with all the swap it wants, and Tavlin's run of 40 MB beyond what is
    # available in the group of its own choice: the kernel reclaims the 40 MB, most of it the
    # hog's.
    swap_before=$(bytes_of "$APPS/hog.scope/memory.swap.current")
    refaults_before=$(refaulted "$MANAGER")
    run_tavlin $ran --free 40 --cost
    status=$?
    refaulted_bytes=$(($(refaulted "$MANAGER") - refaults_before))
    swapped=$(($(bytes_of "$APPS/hog.scope/memory.swap.current") - swap_before))
    note "  hog swapped $(mib $swapped) MB"
    check "free: completed" [ $status = 0 ]
    check "free: the kernel's way, from the user's manager" has_line $ran \
        "Way: the kernel reclaims memory from /user.slice/user-1000.slice/user@1000.service"
    check "free: the log's opening and closing entries" has_lines $ran \
        "Optimisation started: *" "Memory load before: [0-9]* %" \
        "Optimisation finished: *" "Memory load after: [0-9]* %" \
        "Freed [0-9]* MB · memory load [0-9]* % → [0-9]* %"
    check "free: all of it, not partial" lacks_line $ran "The kernel freed *"
    check "free: the hog's pages went to swap (30 MB at least)" [ $swapped -ge $((30 * 1048576)) ]
    freed=$(number_in $ran '^Freed ([0-9,.]+) MB ')
    check "free: the summary's MB freed (20 to 120)" [ "$freed" -ge 20 -a "$freed" -le 120 ]
    check "free: the hog lives" hog_lives
    # A minute after the run, what came back into the user's manager: at most what its own
    # counters say came back while the command ran.
    cost=$(number_in $ran '^Within a minute, ([0-9,.]+) MB came back from swap and disk$')
    note "  cost $cost MB; the group's refaults meanwhile $(mib $refaulted_bytes) MB"
    check "cost: a line a minute after the kernel's run" [ "$cost" -ge 0 ]
    check "cost: within the group's own refaults" [ "$cost" -le $(($(mib $refaulted_bytes) + 1)) ]
    stop_hog

    # memory.reclaim read-only at every level: no group, a run writes its block.
    find "$MANAGER" -name memory.reclaim -exec chmod 0444 {} +
    as_user "$APPS/driver.scope" "$DRIVER" choose > $out
    check "read-only memory.reclaim: no group (the block way)" [ "$(value group $out)" = none ]
    TAVLIN_RECLAIM_CGROUP=/user.slice/user-1000.slice/user@1000.service \
        as_user "$APPS/driver.scope" "$DRIVER" choose > $out
    check "read-only memory.reclaim: not the named group either" [ "$(value group $out)" = none ]
    # Tavlin's run: a block, completed or refused as a block may be. Its group may hold 64 MB,
    # which Tavlin takes for all there is: a small block, written in seconds in this guest
    # rather than half a minute for one of the whole guest's memory.
    echo 64M > "$APPS/driver.scope/memory.max"
    run_tavlin $ran --free 8 --cost
    status=$?
    check "read-only memory.reclaim: Tavlin writes a block" has_line $ran \
        "Way: a memory block is written"
    # A block run that completed tells its cost of the whole machine a minute later.
    if [ $status = 0 ]; then
        check "cost: a line a minute after the block's run" has_line $ran \
            "Within a minute, * MB came back from swap and disk"
    fi
    check "read-only memory.reclaim: not the kernel's way" lacks_line $ran "Way: the kernel *"
    check "read-only memory.reclaim: the block's run ends" block_run_ended $status $ran
    find "$MANAGER" -name memory.reclaim -exec chmod 0644 {} +

    # No memory.reclaim at all: a group without the memory controller, as on kernels before
    # 5.19 (the parent above it is not the user's).
    as_user "$CG/plain.slice/leaf.scope" "$DRIVER" choose > $out
    check "missing memory.reclaim: no group" [ "$(value group $out)" = none ]
    check "missing memory.reclaim: the group lacks the file" [ ! -e "$CG/plain.slice/leaf.scope/memory.reclaim" ]
    TAVLIN_RECLAIM_CGROUP=/plain.slice/leaf.scope \
        as_user "$CG/plain.slice/leaf.scope" "$DRIVER" choose > $out
    check "missing memory.reclaim: not when named" [ "$(value group $out)" = none ]

    # The kernel's reclaim switched off in Tavlin's preferences: a block, though it could (in
    # the same small group).
    printf '[Optimisation]\r\nKernelReclaim=false\r\n' > $DATA/PREFERENCES.INI
    run_tavlin $ran --free 8
    status=$?
    check "switched off: Tavlin writes a block" has_line $ran "Way: a memory block is written"
    check "switched off: not the kernel's way" lacks_line $ran "Way: the kernel *"
    check "switched off: the block's run ends" block_run_ended $status $ran
    rm -f $DATA/PREFERENCES.INI
    echo max > "$APPS/driver.scope/memory.max"

    # The scene with cache: the hog's group holds 160 MB of file cache (the cache disk's blocks,
    # read once from inside it) beside the hog's 120 MB. One run of 60 MB from that group makes
    # 48 MB more available at least, and says so; the hog lives on.
    drop_caches
    start_hog 120 1 || note "FAIL the hog did not start beside the cache"
    read_cache_disk "$APPS/hog.scope"
    local file_mb anon_mb available_before gained
    file_mb=$(mib "$(stat_of "$APPS/hog.scope" file)")
    anon_mb=$(mib "$(stat_of "$APPS/hog.scope" anon)")
    available_before=$(available_mb)
    note "  hog's group: $file_mb MB file cache, $anon_mb MB anonymous; $available_before MB available"
    check "cache: the hog's group holds the disk's blocks as file cache (150 MB at least)" \
        [ "$file_mb" -ge 150 ]
    check "cache: and the hog's memory (110 MB at least)" [ "$anon_mb" -ge 110 ]
    TAVLIN_RECLAIM_CGROUP=$hog_group run_tavlin $ran --free 60
    status=$?
    gained=$(($(available_mb) - available_before))
    note "  available memory gained: $gained MB; hog's group: $(mib "$(stat_of "$APPS/hog.scope" file)") MB file cache, $(mib "$(stat_of "$APPS/hog.scope" anon)") MB anonymous"
    check "cache: completed" [ $status = 0 ]
    freed=$(number_in $ran '^Freed ([0-9,.]+) MB ')
    check "cache: the summary's MB freed (48 at least)" [ "$freed" -ge 48 ]
    check "cache: 48 MB more available at least" [ "$gained" -ge 48 ]
    check "cache: the hog lives" hog_lives
    stop_hog
    note DONE
}

# Busy CPU time of the whole guest, in clock ticks: kswapd's work counts too.
busy_ticks() { awk '/^cpu /{print $2+$3+$4+$7+$8}' /proc/stat; }
tick_ms() { echo $((1000 / $(getconf CLK_TCK))); }
# now_ms: the wall clock in milliseconds.
now_ms() { local now=${EPOCHREALTIME/./}; echo $((now / 1000)); }

# bench_round <scene> <way> <MB>: one hog of HOG_MEGABYTES (with the cache disk read into its
# group in the scene "cache"), <MB> freed the given way, and the hog touching all its memory
# again. The ways: block and kernel by the driver, tavlin-kernel and tavlin-block by the program
# (the kernel's reclaim switched off in its preferences for the latter), whose summary's MB
# freed the row shows too.
bench_round() {
    local scene=$1 way=$2 n=$3 out=/run/out ran=/run/tavlin.out
    drop_caches
    start_hog "$HOG_MEGABYTES" || { note "hog did not start"; return; }
    [ "$scene" = cache ] && read_cache_disk "$APPS/hog.scope"
    local swap_before busy_before available_before wall_before wall_ms cpu_ms=- block_mb=- said=-
    swap_before=$(bytes_of "$APPS/hog.scope/memory.swap.current")
    available_before=$(available_mb)
    busy_before=$(busy_ticks)
    wall_before=$(now_ms)
    case $way in
    block)
        # As a run does it: a block of the available memory plus the MB to free.
        block_mb=$((available_before + n))
        as_user "$APPS/driver.scope" "$DRIVER" block $block_mb > $out
        ;;
    kernel) as_user "$APPS/driver.scope" "$DRIVER" reclaim "$n" > $out ;;
    tavlin-kernel) run_tavlin $ran --free "$n" > /dev/null ;;
    tavlin-block)
        printf '[Optimisation]\r\nKernelReclaim=false\r\n' > $DATA/PREFERENCES.INI
        run_tavlin $ran --free "$n" > /dev/null
        rm -f $DATA/PREFERENCES.INI
        ;;
    esac
    wall_ms=$(($(now_ms) - wall_before))
    local busy=$((($(busy_ticks) - busy_before) * $(tick_ms)))
    local gained=$(($(available_mb) - available_before))
    local swapped=$(($(bytes_of "$APPS/hog.scope/memory.swap.current") - swap_before))
    case $way in
    block | kernel)
        cpu_ms=$(value cpu_ms $out)
        [ -n "$(value block $out)$(value freed $out)" ] || sed 's/^/  /' $out >> "$RESULTS"
        ;;
    *) said=$(number_in $ran '^Freed ([0-9,.]+) MB ') ;;
    esac
    local touched
    touched=$(touch_hog)
    note "$(printf '%-5s %-13s wall_ms=%-6s cpu_ms=%-7s machine_cpu_ms=%-6s block_mb=%-4s available_gained_mb=%-4s said_freed_mb=%-3s hog_swapped_mb=%-4s %s' \
        "$scene" "$way" "$wall_ms" "$cpu_ms" $busy "$block_mb" "$gained" "$said" "$(mib $swapped)" \
        "${touched% sum=*}")"
    stop_hog
}

HOG_MEGABYTES=120
run_bench() {
    local ways="block kernel" scene way
    if [ -n "$PROGRAM" ]; then
        set_up_program
        ways="$ways tavlin-block tavlin-kernel"
    fi
    note "bench: free $MEGABYTES MB from a hog of $HOG_MEGABYTES MB, and beside 160 MB of file cache (guest of 384 MB under $ACCEL, 512 MB swap)"
    for scene in plain cache; do
        for _ in 1 2; do
            for way in $ways; do bench_round $scene "$way" "$MEGABYTES"; done
        done
    done
    note DONE
}

set_up_groups
if [ "$MODE" = bench ]; then run_bench; else run_tests; fi
exit 0
