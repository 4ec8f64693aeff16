#!/usr/bin/env bash
# The choice of apt entries that the Windows Qt build asks for source packages: one case per
# folder of tests/fixtures/apt-sources, its sources files in input/ and the deb-src entries
# expected in expected.sources (empty: none chosen, and the script says so by its status).
set -uo pipefail

source_dir="${TAVLIN_SOURCE_DIR:?TAVLIN_SOURCE_DIR names the source tree}"
script="$source_dir/tools/apt-debian-sources.sh"
failed=0
cases=0
for case_dir in "$source_dir"/tests/fixtures/apt-sources/*/; do
    name="$(basename "$case_dir")"
    cases=$((cases + 1))
    actual="$(bash "$script" "$case_dir"input/* 2>&1)"
    status=$?
    expected="$(cat "$case_dir/expected.sources")"
    want_status=0
    [ -n "$expected" ] || want_status=1
    if [ "$actual" != "$expected" ] || [ "$status" -ne "$want_status" ]; then
        echo "FAIL $name (status $status, expected $want_status)"
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual")
        failed=$((failed + 1))
    else
        echo "PASS $name"
    fi
done
[ "$cases" -gt 0 ] || { echo "FAIL no cases found"; exit 1; }
echo "$((cases - failed)) of $cases cases passed"
[ "$failed" -eq 0 ]
