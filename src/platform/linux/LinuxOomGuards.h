#pragma once

#include "OomGuards.h"
#include "SmallFile.h"

#include <string>

namespace tavlin {

/// The out-of-memory guards of a Linux system, read without privileges: a running earlyoom
/// (a process whose command name is "earlyoom") with the limits of its command line
/// (parseEarlyoomArguments), a running systemd-oomd ("systemd-oomd") with the settings of its
/// configuration files (OomdConfig), and always the kernel, which ends a program when memory
/// and swap are exhausted.
///
/// Cost: a look lists /proc and reads each process's comm, some 20 bytes, once; the command
/// line and the configuration files only of the guards found. Some 300 processes take well
/// under a millisecond; callers look every few seconds, not at every sample.
class LinuxOomGuards final : public OomGuards {
public:
    /// `root` stands for "/": /proc, /etc, /run and /usr/lib are read below it.
    explicit LinuxOomGuards(std::string root = "/");

    OomGuardSet look() override;

private:
    OomdLimits readOomdLimits();

    std::string m_root; ///< without a '/' at the end: "" for the system's root
    SmallFileReader m_reader;
};

} // namespace tavlin
