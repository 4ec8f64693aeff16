# Shared set-up of the end-to-end tests of the Debian package: they need root and dpkg, and the
# machine's packages are as before on every exit path. Usage, before anything else:
#   source "$(dirname "$0")/deb.sh" <tool>...
# skips unless root has every tool named and no tavlin package is installed; then it loads
# lib.sh (with build_deb) and gives install_deb <file> and the clean-up on exit.
skip() {
    echo "SKIP: $*"
    exit 77
}
# Whether dpkg holds anything of the package, even a half-done installation.
known_to_dpkg() {
    case "$(dpkg-query -W -f='${db:Status-Status}' tavlin 2>/dev/null || true)" in
    "" | not-installed) return 1 ;;
    esac
}
[ "$(id -u)" = 0 ] || skip "installing a package needs root"
for tool in cpack dpkg dpkg-deb "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
! known_to_dpkg || skip "a tavlin package is installed already; this test would replace it"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Whatever dpkg has of the package goes again, also after a half-done installation.
touched_dpkg=0
undo() {
    cleanup
    if [ "$touched_dpkg" = 1 ] && known_to_dpkg; then
        dpkg --purge tavlin >/dev/null 2>&1 || echo "could not remove the tavlin package" >&2
    fi
}
trap undo EXIT

# install_deb <file>: dpkg may be busy with another installation for a while; past a minute
# the test gives up.
install_deb() {
    touched_dpkg=1
    for ((try = 0; ; try++)); do
        if dpkg -i "$1" >"$WORK/dpkg.log" 2>&1; then return; fi
        grep -qi 'locked' "$WORK/dpkg.log" || fail "dpkg -i $(basename "$1") failed: $(cat "$WORK/dpkg.log")"
        [ "$try" -lt 30 ] || skip "dpkg is busy with another installation"
        sleep 2
    done
}
