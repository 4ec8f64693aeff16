/*
 * Wires the Windows implementations into a Platform, each one freshly made; the global shortcut
 * slot stays null because the GUI creates it later through createGlobalShortcut(), which makes a
 * WindowsGlobalShortcut and ignores its desktop argument.
 */
#include "Platform.h"

#include "WindowsGlobalShortcut.h"
#include "WindowsInstanceLock.h"
#include "WindowsMemoryHolders.h"
#include "WindowsMemoryServices.h"
#include "WindowsOomGuards.h"
#include "WindowsOsInfo.h"

namespace tavlin {

Platform createSystemPlatform() {
    return Platform{std::make_unique<WindowsMemoryServices>(),
                    std::make_unique<WindowsInstanceLock>(),
                    std::make_unique<WindowsOsInfo>(),
                    std::make_unique<WindowsMemoryHolders>(),
                    std::make_unique<WindowsOomGuards>(),
                    nullptr /* the GUI makes the shortcut: createGlobalShortcut */};
}

std::unique_ptr<GlobalShortcut> createGlobalShortcut(const ShortcutDesktop&) {
    return std::make_unique<WindowsGlobalShortcut>();
}

} // namespace tavlin
