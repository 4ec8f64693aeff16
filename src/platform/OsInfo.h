#pragma once

#include <cstdint>

namespace tavlin {

struct OsVersion {
    int major = 0;
    int minor = 0;
};

/// The operating system's version and the one-time set-up that old Windows needs.
class OsInfo {
public:
    OsInfo() = default;
    OsInfo(const OsInfo&) = delete;
    OsInfo& operator=(const OsInfo&) = delete;
    virtual ~OsInfo() = default;

    /// Major and minor version of the running system (the kernel's on Linux).
    virtual OsVersion version() = 0;
    /// Registers common-control classes (`dwICC` flags); false on failure, which callers ignore.
    virtual bool initCommonControlsEx(std::uint32_t dwICC) = 0;
};

} // namespace tavlin
