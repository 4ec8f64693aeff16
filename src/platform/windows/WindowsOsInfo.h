#pragma once

#include "OsInfo.h"

namespace tavlin {

/// The running Windows version and the registration of common-control classes.
class WindowsOsInfo final : public OsInfo {
public:
    /// Major and minor version from RtlGetVersion, which reports the real version; the older
    /// GetVersionEx reports Windows 8 (6.2) to every program without a compatibility manifest.
    /// {0, 0} when ntdll lacks the call, which no supported Windows does.
    OsVersion version() override;
    /// InitCommonControlsEx with a record of its own size and `dwICC`; false when it fails.
    bool initCommonControlsEx(std::uint32_t dwICC) override;
};

} // namespace tavlin
