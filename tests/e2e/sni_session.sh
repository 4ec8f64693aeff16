# Sourced first by the tests that need the test StatusNotifierItem tray and notification
# service: the test runs again inside a session bus of its own, which lives as long as the
# test and ends with it on every way out. Skips (77) without the test tray or dbus-run-session.
if [ -z "${TAVLIN_E2E_BUS:-}" ]; then
    if [ ! -x "${TAVLIN_SNI_HOST:-}" ] || ! command -v dbus-run-session >/dev/null; then
        echo "SKIP ($(basename "$0" .sh)): needs the test tray (built with QtDBus) and dbus-run-session"
        exit 77
    fi
    TAVLIN_E2E_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
