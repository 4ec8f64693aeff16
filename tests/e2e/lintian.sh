#!/usr/bin/env bash
# The Debian package of this build passes lintian: no error, no warning, and none of the
# hardening tags, which lintian gives only as information. The program is built as Debian
# builds its packages (dpkg-buildflags): fortified libc functions, relocations read-only and
# bound at start, a position-independent executable.
source "$(dirname "$0")/lib.sh"
for tool in cpack dpkg lintian; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

build_deb
# lintian warns when it runs as root, as the tests do in CI; that line is no finding.
lintian --fail-on warning --display-info "$deb" >"$WORK/lintian.log" 2>&1 ||
    fail "lintian finds fault with the package: $(cat "$WORK/lintian.log")"
grep -v 'running with root privileges' "$WORK/lintian.log" || true
! grep -q ' hardening-' "$WORK/lintian.log" || fail "the program is not built hardened"
pass
