#pragma once

#include "OsInfo.h"

#include <string_view>

namespace tavlin {

/// The running kernel's version; Linux's desktops need no set-up before the first window.
class LinuxOsInfo final : public OsInfo {
public:
    /// Major and minor number of a kernel release text such as "6.1.0-18-amd64" (6 and 1);
    /// {0, 0} when the text does not start with "<major>.<minor>".
    static OsVersion parseKernelRelease(std::string_view release);

    /// The version from uname(); {0, 0} when uname fails.
    OsVersion version() override;
    /// Nothing to do.
    void prepareDesktop() override;
};

} // namespace tavlin
