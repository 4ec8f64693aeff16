#!/usr/bin/env bash
# A Windows program's defences against exploits, read from its PE headers: the loader may
# place it anywhere in the 64-bit address space (DYNAMIC_BASE, HIGH_ENTROPY_VA) and can, for
# the program keeps its base relocations (a .reloc section that is not empty); its data never
# executes (NX_COMPAT).
# Usage: tests/windows/exe_hardening.sh <objdump for PE files> <program.exe>
set -euo pipefail
objdump=$1
exe=$2
command -v "$objdump" >/dev/null || { echo "SKIP: $objdump is not installed"; exit 77; }
fail() {
    echo "FAIL: $(basename "$exe"): $*" >&2
    exit 1
}

headers=$("$objdump" -p "$exe") || fail "objdump cannot read it"
# The flags are the indented lines under DllCharacteristics.
flags=$(sed -n '/^DllCharacteristics/,/^[^[:space:]]/p' <<<"$headers")
echo "$flags"
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qw "$flag" <<<"$flags" || fail "no $flag in its DllCharacteristics"
done
"$objdump" -h "$exe" | awk '$2 == ".reloc" && $3 !~ /^0+$/ { found = 1 } END { exit !found }' ||
    fail "it has no base relocations, so the loader cannot move it"
echo "PASS: $(basename "$exe")"
