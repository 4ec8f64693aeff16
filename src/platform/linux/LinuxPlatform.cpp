
#include "LinuxInstanceLock.h"
#include "LinuxMemoryHolders.h"
#include "LinuxMemoryServices.h"
#include "LinuxOsInfo.h"
#include "Platform.h"
#include "X11GlobalShortcut.h"

namespace tavlin {

Platform createSystemPlatform() {
    return Platform{std::make_unique<LinuxMemoryServices>(), std::make_unique<LinuxInstanceLock>(),
                    std::make_unique<LinuxOsInfo>(), std::make_unique<LinuxMemoryHolders>(),
                    nullptr /* the GUI makes the shortcut: createGlobalShortcut */};
}

std::unique_ptr<GlobalShortcut> createGlobalShortcut(const ShortcutDesktop& desktop) {
    if (desktop.x11)
        return std::make_unique<X11GlobalShortcut>(desktop.x11);
    return nullptr;
}

} // namespace tavlin
