#pragma once

#include "ManagedOom.h"
#include "OomGuards.h"
#include "SmallFile.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavlin {

/// The out-of-memory guards of a Linux system, read without privileges: a running earlyoom
/// (a process whose command name is "earlyoom") with the limits of its command line
/// (parseEarlyoomArguments), a running systemd-oomd ("systemd-oomd") with the settings of its
/// configuration files (OomdConfig) and, where the service manager tells them, the ManagedOOM
/// settings of the units over the user's programs (applyManagedOom), and always the kernel,
/// which ends a program when memory and swap are exhausted.
///
/// Cost: a look lists /proc and reads each process's comm, some 20 bytes, once; the command
/// line and the configuration files only of the guards found. That is four system calls a
/// process, some 1 to 3 ms for 120 processes on a busy machine; callers look every half
/// minute, not at every sample. The units' settings, a few calls to the service manager, are
/// asked for only while systemd-oomd runs, and again only every UnitLooks looks.
class LinuxOomGuards final : public OomGuards {
public:
    /// The ManagedOOM settings of the units over the user's programs; none where the service
    /// manager does not tell.
    using UnitSettings = std::function<std::optional<std::vector<UnitOomSettings>>()>;
    static constexpr int UnitLooks = 6;

    /// `root` stands for "/": /proc, /etc, /run and /usr/lib are read below it. Without
    /// `units`, systemd-oomd counts as acting on every unit.
    explicit LinuxOomGuards(std::string root = "/", UnitSettings units = {});

    OomGuardSet look() override;

private:
    OomdLimits readOomdLimits();

    std::string m_root; ///< without a '/' at the end: "" for the system's root
    SmallFileReader m_reader;
    UnitSettings m_units;
    std::optional<std::vector<UnitOomSettings>> m_unitSettings; ///< of the last asking
    int m_looksSinceUnits = 0; ///< looks with systemd-oomd since the units were asked
};

} // namespace tavlin
