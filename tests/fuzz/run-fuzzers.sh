#!/usr/bin/env bash
# Runs every fuzz target for a bounded time from its seed corpus and prints the number of
# executions of each. Fails on the first crash, leak or sanitizer report.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in "$build"/tests/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target" | sed 's/^fuzz_//')
    work=$(mktemp -d)
    cp -r "$here/corpus/$name/." "$work/" 2>/dev/null || true
    log="$build/fuzz-$name.log"
    if "$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
        -artifact_prefix="$build/crash-$name-" "$work" >"$log" 2>&1; then
        execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' ||
                grep -Eo '#[0-9]+' "$log" | tail -1 | tr -d '#')
        echo "fuzz_$name: ok, ${execs:-?} executions in ${seconds}s"
    else
        echo "fuzz_$name: FAILED, see $log"
        tail -30 "$log"
        status=1
    fi
    rm -rf "$work"
done
exit $status
