#pragma once

#include "GlobalShortcut.h"
#include "InstanceLock.h"
#include "MemoryHolders.h"
#include "MemoryServices.h"
#include "OomGuards.h"
#include "OomKills.h"
#include "OsInfo.h"

#include <memory>

namespace tavlin {

/// Everything Tavlin asks of the operating system, behind one owner.
struct Platform {
    std::unique_ptr<MemoryServices> memory;
    std::unique_ptr<InstanceLock> instance;
    std::unique_ptr<OsInfo> os;
    /// The largest holders of memory; null where the system offers no way to read them.
    std::unique_ptr<MemoryHolders> holders;
    /// The out-of-memory guards; null where they are not known.
    std::unique_ptr<OomGuards> guards;
    /// The shortcut that starts a run from anywhere; null where the desktop offers none. Made
    /// by the GUI once it is up (createGlobalShortcut), since it needs the display.
    std::unique_ptr<GlobalShortcut> shortcut;
    /// The programs the system ended when memory ran out; null where it tells of none.
    std::unique_ptr<OomKills> oomKills = nullptr;
};

/// The platform of the system Tavlin was built for (Linux or Windows).
Platform createSystemPlatform();

} // namespace tavlin
