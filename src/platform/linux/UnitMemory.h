#pragma once

#include "SmallFile.h"
#include "UnitNames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlin {

/// A unit of the user's service manager and the memory its group holds.
struct UnitMemory {
    /// The program it runs; a unit inside an application's slice that names no application
    /// itself (a terminal's tab in "app-org.gnome.Terminal.slice") runs the slice's.
    UnitProgram program;
    std::int64_t bytes = 0; ///< memory.current + memory.swap.current
};

/// The path of the user's service manager in the cgroup version 2 hierarchy: the
/// "user@<uid>.service" group on Tavlin's own path when /proc/self/cgroup (`selfCgroupText`)
/// points inside it, else "/user.slice/user-<uid>.slice/user@<uid>.service". Nothing where the
/// memory controller is on a version 1 hierarchy.
std::optional<std::string> userManagerPath(std::string_view selfCgroupText, std::uint32_t uid);
/// userManagerPath for this process, from `root`/proc/self/cgroup (`root` without a trailing
/// slash; "" for the real system); without the file, the manager at the user's own path.
std::optional<std::string> findUserManager(const std::string& root, std::uint32_t uid,
                                           SmallFileReader& reader);

/// The units below the service manager's group `managerFolder`: every service and scope in it
/// and in the slices below it (app.slice, session.slice, background.slice, an application's
/// slice …), but not the manager's own init.scope. A unit's memory is its memory.current plus
/// its memory.swap.current (0 where the kernel keeps no swap figures); a unit without a
/// readable memory.current is left out. Nothing when the folder cannot be listed.
std::optional<std::vector<UnitMemory>> readUnitMemory(const std::string& managerFolder,
                                                      SmallFileReader& reader);

} // namespace tavlin
