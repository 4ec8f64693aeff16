
/*
 * Assembles the Linux Platform from its parts, all on the real /proc and /sys, with systemd's unit
 * settings from the system bus where QtDBus is built in. The global shortcut slot is left empty:
 * the GUI fills it through createGlobalShortcut once it knows its desktop.
 */
#include "LinuxInstanceLock.h"
#include "LinuxMemoryHolders.h"
#include "LinuxMemoryServices.h"
#include "LinuxOomGuards.h"
#include "LinuxOomKills.h"
#include "LinuxOsInfo.h"
#include "Platform.h"
#include "X11GlobalShortcut.h"

#ifdef TAVLIN_HAVE_DBUS
#include "ManagedOomBus.h"
#endif

namespace tavlin {

namespace {

// Where QtDBus is there, the service manager tells which units systemd-oomd acts on.
LinuxOomGuards::UnitSettings unitOomSettings() {
#ifdef TAVLIN_HAVE_DBUS
    return systemBusUnitOomSettings();
#else
    // An empty function makes LinuxOomGuards treat systemd-oomd as acting on every unit.
    return {};
#endif
}

} // namespace

Platform createSystemPlatform() {
    return Platform{std::make_unique<LinuxMemoryServices>(),
                    std::make_unique<LinuxInstanceLock>(),
                    std::make_unique<LinuxOsInfo>(),
                    std::make_unique<LinuxMemoryHolders>(),
                    std::make_unique<LinuxOomGuards>("/", unitOomSettings()),
                    nullptr /* the GUI makes the shortcut: createGlobalShortcut */,
                    std::make_unique<LinuxOomKills>()};
}

std::unique_ptr<GlobalShortcut> createGlobalShortcut(const ShortcutDesktop& desktop) {
    // Only an X11 desktop gets a shortcut; any other desktop gets null.
    if (desktop.x11)
        return std::make_unique<X11GlobalShortcut>(desktop.x11);
    return nullptr;
}

} // namespace tavlin
