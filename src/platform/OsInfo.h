#pragma once

namespace tavlin {

struct OsVersion {
    int major = 0;
    int minor = 0;
};

/// The operating system's version and the set-up it needs before the first window.
class OsInfo {
public:
    OsInfo() = default;
    OsInfo(const OsInfo&) = delete;
    OsInfo& operator=(const OsInfo&) = delete;
    virtual ~OsInfo() = default;

    /// Major and minor version of the running system (the kernel's on Linux).
    virtual OsVersion version() = 0;
    /// Once, before the first window: what the system needs for the program's controls.
    /// Windows XP needs the extended combo box's class registered; other systems need nothing.
    virtual void prepareDesktop() = 0;
};

} // namespace tavlin
