#!/usr/bin/env bash
# Runs a command on a machine that seems small to Wine: in a private mount namespace, a
# /proc/meminfo of 4 GB of memory with 768 MB available and 4 GB of free swap lies over the
# real one, and Wine's GlobalMemoryStatusEx reports those figures (the total it takes from
# elsewhere stays the host's). A run can then exceed the available memory in a test's time.
# TAVLIN_SMALL_MEMORY=1 tells the command so. The namespace, and with it the mount, ends with
# the command, whatever way it ends.
#
# Usage: tests/windows/small-memory.sh <command> [arguments...]
# Without the right to make a mount namespace (not root) the command runs as it is, without
# TAVLIN_SMALL_MEMORY, and its tests that need it skip.
set -euo pipefail
if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
    echo "small-memory: no private mount namespace here (needs root); the machine's own figures"
    exec "$@"
fi
meminfo=$(mktemp "${TMPDIR:-/tmp}/tavlin-meminfo.XXXXXX")
trap 'rm -f "$meminfo"' EXIT
cat >"$meminfo" <<'END'
MemTotal:        4194304 kB
MemFree:          786432 kB
MemAvailable:     786432 kB
Buffers:               0 kB
Cached:                0 kB
SwapCached:            0 kB
SwapTotal:       4194304 kB
SwapFree:        4194304 kB
END
# Not exec: the trap removes the file after the namespace has ended.
TAVLIN_SMALL_MEMORY=1 unshare -m --propagation private \
    bash -c 'mount --bind "$0" /proc/meminfo && exec "$@"' "$meminfo" "$@"
