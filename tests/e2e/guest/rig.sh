#!/bin/bash
# A user-mode Linux guest with cgroup version 2 and swap, in which the platform's kernel
# reclaim meets a real kernel (Debian's user-mode-linux: Linux 6.1, no KVM needed; it boots in
# seconds). The host here may mount cgroup version 1 only; the guest mounts version 2 itself.
#
#   rig.sh test          the reclaim tests (CTest: e2e_uml_reclaim)
#   rig.sh bench [N]     frees N MB (default 60) from the same hog of 120 MB once by a block
#                        and once by the kernel's reclaim, twice each, and prints the times
#                        and the hog's major faults when it touches all its memory afterwards;
#                        outside the test run (about 10 minutes)
#
# The guest: the host's root as a read-only hostfs, 256 MB of memory, a 512 MB swap file as
# its first ubd disk, and guest.sh beside this script as its init. guest.sh mounts what it
# needs inside the guest, writes its results into a folder of the host that it mounts as a
# writable hostfs, and powers the guest off. Everything the rig makes lies in one temporary
# folder that it removes on every exit.
#
# The tests also run Tavlin itself in the guest (its --free and --status), with the English
# language file of the source tree.
#
# Needs: linux.uml (user-mode-linux), mkswap, and the two programs built with the tests, named
# by TAVLIN_RECLAIM_DRIVER and TAVLIN_GUEST_HOG; for the tests also the program, named by
# TAVLIN_PROGRAM. Exits 77 (skipped) without them.
set -u
mode=${1:-test}
megabytes=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "SKIP: $*"; exit 77; }
uml=$(command -v linux.uml || true)
[ -n "$uml" ] || skip "user-mode-linux (linux.uml) is not installed"
command -v mkswap > /dev/null || skip "mkswap is missing"
for program in "${TAVLIN_RECLAIM_DRIVER:-}" "${TAVLIN_GUEST_HOG:-}"; do
    [ -x "$program" ] || skip "the driver and the hog must be built (TAVLIN_RECLAIM_DRIVER, TAVLIN_GUEST_HOG)"
done
case "$mode" in test | bench) ;; *) echo "usage: $0 test | bench [MB]" >&2; exit 2 ;; esac
language="${TAVLIN_SOURCE_DIR:-$here/../../..}/lang/English/English.drv"
if [ "$mode" = test ]; then
    [ -x "${TAVLIN_PROGRAM:-}" ] || skip "the program must be built (TAVLIN_PROGRAM)"
    [ -r "$language" ] || skip "the English language file is missing ($language)"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tavlin-uml.XXXXXX") || exit 1
guest_pid=
cleanup() {
    # timeout hands the signal on to the guest, and kills it if it outlives 10 s more; a
    # SIGKILL would end timeout alone and leave the guest running.
    [ -n "$guest_pid" ] && kill -TERM "$guest_pid" 2> /dev/null
    [ -n "$guest_pid" ] && wait "$guest_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The guest sees the host's files as they are; the folder must be open to its unprivileged
# user, who runs the driver and the hog.
chmod 0755 "$work"
mkdir "$work/out" "$work/uml"
chmod 0777 "$work/out"
truncate -s 512M "$work/swap.img" && mkswap -q "$work/swap.img" > /dev/null || exit 1
cat > "$work/guest.env" <<CONFIG
MODE=$mode
MEGABYTES=$megabytes
DRIVER=$TAVLIN_RECLAIM_DRIVER
HOG=$TAVLIN_GUEST_HOG
PROGRAM=${TAVLIN_PROGRAM:-}
LANGUAGE_FILE=$language
OUT=$work/out
CONFIG

# The benchmark reads pages back from swap, which is slow in the guest.
limit=240
[ "$mode" = bench ] && limit=900
start=$(date +%s)
# con0 is the console; the others go nowhere. Unknown "name=value" parameters reach init as
# its environment. The guest powers itself off; the timeout ends one that hangs.
timeout -k 10 "$limit" "$uml" mem=256M rootfstype=hostfs rootflags=/ ro \
    ubd0="$work/swap.img" umid="tavlin-$$" uml_dir="$work/uml" \
    con=null con0=null,fd:1 init="$here/guest.sh" tavlin_env="$work/guest.env" \
    < /dev/null > "$work/console.log" 2>&1 &
guest_pid=$!
wait "$guest_pid"
status=$?
guest_pid=
echo "guest ran $(($(date +%s) - start)) s (exit $status)"

if [ ! -s "$work/out/results" ]; then
    echo "FAIL: the guest wrote no results; its console:"
    tail -40 "$work/console.log"
    exit 1
fi
cat "$work/out/results"
if [ "$mode" = test ]; then
    grep -q '\] DONE$' "$work/out/results" || { echo "FAIL: the guest did not finish"; tail -40 "$work/console.log"; exit 1; }
    if grep -q '\] FAIL ' "$work/out/results"; then
        echo "--- guest console (end)"
        tail -30 "$work/console.log"
        exit 1
    fi
fi
exit 0
