#pragma once

#include "DesktopNames.h"
#include "MemoryHolders.h"
#include "ProcessMemory.h"
#include "SmallFile.h"
#include "UnitNames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

namespace tavlin {

/// The largest holders of memory on Linux, read without privileges.
///
/// Where the user's service manager keeps its units in a cgroup version 2 tree
/// (user@UID.service, see userManagerPath), a holder is a program's units: their
/// memory.current + memory.swap.current, named from the unit (UnitNames) or from the desktop
/// file it names (DesktopNames, whose answers are kept for the object's life). Elsewhere (no
/// such tree, memory on a version 1 hierarchy, a tree without memory figures) the holders are
/// the user's processes by program (readProcessMemory). Holders of one name add up: two
/// firefox scopes, or twenty processes of one program, are one holder.
///
/// Cost: a look reads each unit's two files, or each process's status and smaps_rollup, once,
/// in one read each; the desktop files only at the first look that meets their id.
///
/// Error conventions: a look never throws. An empty list when neither way can be read.
class LinuxMemoryHolders final : public MemoryHolders {
public:
    /// `root` stands for "/": /proc, /sys/fs/cgroup and the folders of desktop files are read
    /// below it. `uid` is the user whose programs are listed. `applicationFolders` are the
    /// folders of desktop files as the system names them ("/usr/share/applications"), the first
    /// of them wins.
    explicit LinuxMemoryHolders(
        std::string root = "/", std::uint32_t uid = ::getuid(),
        std::vector<std::string> applicationFolders = xdgApplicationFolders());

    HolderList largest(std::size_t count) override;

private:
    using Tally = std::unordered_map<std::string, std::int64_t>;

    /// Bytes by name from the service manager's units; nothing when it has none to read.
    std::optional<Tally> unitTally();
    /// The name of a unit's program: its desktop file's name, else the unit's own.
    const std::string& nameOf(const UnitProgram& program);

    std::string m_root; ///< without a '/' at the end: "" for the system's root
    std::uint32_t m_uid;
    DesktopNames m_desktopNames;
    SmallFileReader m_reader;
    ShareCache m_shares;
};

} // namespace tavlin
