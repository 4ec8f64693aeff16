#!/bin/bash
# A QEMU guest running Debian's own kernel, with cgroup version 2, pressure stall information and
# swap, in which the platform's kernel reclaim meets a real kernel. The host may mount cgroup
# version 1 only, or have no swap: the guest mounts version 2 itself and has a swap disk.
#
#   rig.sh test          the reclaim tests (CTest: e2e_kernel_guest)
#   rig.sh bench [N]     frees N MB (default 60) from a hog of 120 MB, by a block and by the
#                        kernel's reclaim, twice each, without and then with 160 MB of file
#                        cache beside the hog; prints the times, the available memory gained
#                        and the hog's major faults when it touches all its memory afterwards;
#                        with TAVLIN_PROGRAM, also "tavlin --free N" both ways; outside the
#                        test run (a few minutes)
#
# The kernel: the package that linux-image-amd64 depends on, fetched with apt-get download and
# unpacked once into the cache folder (TAVLIN_QT_CACHE, else ~/.cache/tavlin), in a folder named
# after the package and its version. The initramfs, made here from busybox-static and the
# kernel's virtio and 9p modules, mounts the host's root read-only over 9p, the guest's own
# /proc, /sys, /dev and a tmpfs on /run, and this rig's temporary folder (writable, over 9p) on
# /run/rig; it runs guest.sh in the host's root as root, then powers the guest off. guest.sh
# writes its results into /run/rig. Disks: the swap (vda, 512 MB, sparse) and a disk of 160 MB
# whose blocks, read once, are file cache (vdb).
#
# Software emulation (TCG) works everywhere; KVM is taken where /dev/kvm is there and a guest
# that prints a line and powers off boots under it within seconds (on some hosts a KVM guest
# hangs in its firmware). Every run of QEMU is bounded by a timeout, and the temporary folder
# and QEMU end with the rig on every way out.
#
# Needs: qemu-system-x86_64 (qemu-system-x86), /bin/busybox linked statically
# (busybox-static), cpio, mkswap, apt-get and dpkg-deb with a reachable Debian archive (or the
# kernel in the cache), and the two programs built with the tests, named by
# TAVLIN_RECLAIM_DRIVER and TAVLIN_GUEST_HOG; for the tests also the program, named by
# TAVLIN_PROGRAM, which runs with the English texts of the source tree. Exits 77 (skipped)
# without them.
set -u
mode=${1:-test}
megabytes=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
started=$(date +%s)

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
case "$mode" in test | bench) ;; *) echo "usage: $0 test | bench [MB]" >&2; exit 2 ;; esac
qemu=$(command -v qemu-system-x86_64 || true)
[ -n "$qemu" ] || skip "QEMU (qemu-system-x86_64, package qemu-system-x86) is not installed"
[ -x /bin/busybox ] || skip "busybox (package busybox-static) is not installed"
LC_ALL=C ldd /bin/busybox 2>&1 | grep -q 'not a dynamic executable' ||
    skip "/bin/busybox is linked dynamically: the initramfs needs busybox-static"
for tool in cpio mkswap timeout; do
    command -v $tool > /dev/null || skip "$tool is missing"
done
for program in "${TAVLIN_RECLAIM_DRIVER:-}" "${TAVLIN_GUEST_HOG:-}"; do
    [ -x "$program" ] || skip "the driver and the hog must be built (TAVLIN_RECLAIM_DRIVER, TAVLIN_GUEST_HOG)"
done
language="${TAVLIN_SOURCE_DIR:-$here/../../..}/lang/English/English.drv"
if [ "$mode" = test ]; then
    [ -x "${TAVLIN_PROGRAM:-}" ] || skip "the program must be built (TAVLIN_PROGRAM)"
    [ -r "$language" ] || skip "the English language file is missing ($language)"
fi

work=
part=
qemu_pid=
cleanup() {
    # timeout hands the signal on to QEMU, and kills it if it outlives 5 s more; a SIGKILL
    # would end timeout alone and leave QEMU running.
    [ -n "$qemu_pid" ] && kill -TERM "$qemu_pid" 2> /dev/null
    [ -n "$qemu_pid" ] && wait "$qemu_pid" 2> /dev/null
    [ -n "$part" ] && rm -rf "$part"
    [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# --- The kernel, unpacked once per package version.
command -v apt-cache > /dev/null && command -v apt-get > /dev/null && command -v dpkg-deb > /dev/null ||
    skip "apt-get and dpkg-deb are needed to get Debian's kernel"
package=$(apt-cache depends linux-image-amd64 2> /dev/null | awk '/Depends: linux-image-/ { print $2; exit }')
[ -n "$package" ] || skip "apt knows no linux-image-amd64 (no Debian archive in its lists)"
version=$(apt-cache show --no-all-versions "$package" 2> /dev/null | awk '/^Version:/ { print $2; exit }')
[ -n "$version" ] || skip "apt knows no version of $package"
cache=${TAVLIN_QT_CACHE:-$HOME/.cache/tavlin}
kernel_dir="$cache/${package}_$version"
if [ ! -e "$kernel_dir/.complete" ]; then
    mkdir -p "$cache" || fail "cannot make the cache folder $cache"
    # What runs that were killed left behind.
    for stale in "$kernel_dir".part.*; do
        [ -e "$stale" ] && ! kill -0 "${stale##*.}" 2> /dev/null && rm -rf "$stale"
    done
    # Unpacked beside its place and renamed into it when whole: a folder without .complete is
    # what an interrupted run left.
    part="$kernel_dir.part.$$"
    rm -rf "$part" && mkdir "$part" || fail "cannot make $part"
    echo "fetching $package $version into $kernel_dir"
    (cd "$part" && timeout -k 5 90 apt-get download -q "$package=$version") > "$part/download.log" 2>&1 ||
        { cat "$part/download.log"; skip "apt-get download $package=$version failed (no archive reachable?)"; }
    rm -f "$part/download.log"
    deb=$(ls "$part"/*.deb 2> /dev/null | head -1)
    dpkg-deb -x "$deb" "$part/root" && rm -f "$deb" || fail "dpkg-deb could not unpack $deb"
    : > "$part/.complete"
    if [ -e "$kernel_dir" ] && [ ! -e "$kernel_dir/.complete" ]; then rm -rf "$kernel_dir"; fi
    # Another run may have put it in place meanwhile: then its copy is taken.
    mv -T "$part" "$kernel_dir" 2> /dev/null || [ -e "$kernel_dir/.complete" ] ||
        fail "cannot move the kernel into $kernel_dir"
    rm -rf "$part"
    part=
fi
vmlinuz=$(ls "$kernel_dir"/root/boot/vmlinuz-* 2> /dev/null | head -1)
modules=$(ls -d "$kernel_dir"/root/lib/modules/*/ 2> /dev/null | head -1)
[ -r "$vmlinuz" ] && [ -d "$modules" ] || fail "$kernel_dir holds no kernel and modules"

work=$(mktemp -d "${TMPDIR:-/tmp}/tavlin-guest.XXXXXX") || exit 1
# The guest sees the host's files as they are, and this folder as its /run/rig.
chmod 0755 "$work"

# --- The initramfs: busybox, the modules for virtio disks and 9p, and init.
initrd="$work/initrd"
mkdir -p "$initrd"/{bin,modules,proc,sys,dev,host}
cp /bin/busybox "$initrd/bin/busybox"
for applet in sh mount insmod chroot poweroff mkdir cat echo sleep; do
    ln -s busybox "$initrd/bin/$applet"
done
# In the order of their dependencies. A module may be built into the kernel instead.
module_names="virtio_ring virtio virtio_pci_legacy_dev virtio_pci_modern_dev virtio_pci virtio_blk
              netfs fscache 9pnet 9pnet_virtio 9p"
loaded=
for name in $module_names; do
    file=$(find "$modules/kernel" -name "$name.ko" -o -name "$name.ko.xz" -o -name "$name.ko.zst" | head -1)
    if [ -z "$file" ]; then
        grep -q "/$name.ko\$" "$modules/modules.builtin" 2> /dev/null && continue
        fail "the kernel has no module $name"
    fi
    case "$file" in
    *.xz) xz -dc "$file" > "$initrd/modules/$name.ko" || fail "cannot decompress $file" ;;
    *.zst) zstd -qdc "$file" > "$initrd/modules/$name.ko" || fail "cannot decompress $file" ;;
    *) cp "$file" "$initrd/modules/$name.ko" ;;
    esac
    loaded="$loaded $name"
done
echo "$loaded" > "$initrd/modules/order"
cat > "$initrd/init" << 'INIT'
#!/bin/sh
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
if grep -q rig=probe /proc/cmdline; then echo "RIG: probe"; poweroff -f; fi
for name in $(cat /modules/order); do
    insmod /modules/$name.ko || echo "RIG: module $name not loaded"
done
H=/host
options=trans=virtio,version=9p2000.L,msize=262144
mount -t 9p -o $options,ro host $H || echo "RIG: no host root"
mount -t proc proc $H/proc
mount -t sysfs sys $H/sys
mount -t devtmpfs dev $H/dev
mount -t tmpfs -o mode=0755 run $H/run
mkdir $H/run/rig
mount -t 9p -o $options rig $H/run/rig || echo "RIG: no rig folder"
echo "RIG: up"
chroot $H /bin/bash /run/rig/guest.sh
echo "RIG: end $?"
poweroff -f
INIT
chmod 0755 "$initrd/init"
(cd "$initrd" && find . | cpio -o -H newc --quiet > "$work/initrd.cpio") || fail "cpio failed"

# run_qemu <seconds> <console file> <accelerator> <memory MB> [QEMU options...]: in the
# background, its process in qemu_pid.
run_qemu() {
    local limit=$1 console=$2 accel=$3 memory=$4
    shift 4
    timeout -k 5 "$limit" "$qemu" -accel "$accel" -m "$memory" -smp 2 -nodefaults \
        -no-user-config -display none -monitor none -no-reboot -serial "file:$console" \
        -kernel "$vmlinuz" -initrd "$work/initrd.cpio" "$@" < /dev/null > "$console.qemu" 2>&1 &
    qemu_pid=$!
}
# wait_qemu: QEMU's exit status.
wait_qemu() {
    local status
    wait "$qemu_pid"
    status=$?
    qemu_pid=
    return $status
}

accel=tcg
if [ -w /dev/kvm ] && [ "${TAVLIN_GUEST_ACCEL:-}" != tcg ]; then
    probe_started=$(date +%s)
    run_qemu 5 "$work/probe.log" kvm 128 -cpu host -append "console=ttyS0 quiet panic=-1 rig=probe"
    wait_qemu
    if grep -q 'RIG: probe' "$work/probe.log"; then accel=kvm; fi
    echo "KVM probe: $([ $accel = kvm ] && echo boots || echo "does not boot") ($(($(date +%s) - probe_started)) s)"
fi
[ "${TAVLIN_GUEST_ACCEL:-}" = tcg ] && accel=tcg
cpu=()
[ $accel = kvm ] && cpu=(-cpu host)

truncate -s 512M "$work/swap.img" && mkswap -q "$work/swap.img" > /dev/null || fail "no swap disk"
truncate -s 160M "$work/cache.img" || fail "no cache disk"
cp "$here/guest.sh" "$work/guest.sh"
cat > "$work/guest.env" << CONFIG
MODE=$mode
MEGABYTES=$megabytes
DRIVER=$TAVLIN_RECLAIM_DRIVER
HOG=$TAVLIN_GUEST_HOG
PROGRAM=${TAVLIN_PROGRAM:-}
LANGUAGE_FILE=$language
ACCEL=$accel
CONFIG

# The tests end within CTest's six minutes, the download of the kernel included (two of
# them are the minutes after runs whose cost is told); the benchmark reads many pages back
# from swap.
if [ "$mode" = bench ]; then
    limit=1800
else
    limit=$((350 - ($(date +%s) - started)))
    [ $limit -ge 100 ] ||
        skip "the kernel's download left too little time for the guest ($limit s); it is in the cache for the next run"
fi
guest_started=$(date +%s)
run_qemu "$limit" "$work/console.log" "$accel" 384 "${cpu[@]}" \
    -drive "file=$work/swap.img,format=raw,if=virtio" \
    -drive "file=$work/cache.img,format=raw,if=virtio" \
    -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
    -virtfs "local,path=$work,mount_tag=rig,security_model=none" \
    -append "console=ttyS0 quiet panic=-1 psi=1"
wait_qemu
status=$?
echo "guest ran $(($(date +%s) - guest_started)) s under $accel (QEMU's exit $status)"

console_tail() {
    echo "--- guest console (end)"
    tail -40 "$work/console.log"
    [ -s "$work/console.log.qemu" ] && { echo "--- QEMU"; cat "$work/console.log.qemu"; }
}
[ -s "$work/results" ] || { console_tail; fail "the guest wrote no results"; }
cat "$work/results"
if [ "$mode" = test ]; then
    grep -q '\] DONE$' "$work/results" || { console_tail; fail "the guest did not finish"; }
    if grep -q '\] FAIL ' "$work/results"; then
        console_tail
        exit 1
    fi
fi
exit 0
