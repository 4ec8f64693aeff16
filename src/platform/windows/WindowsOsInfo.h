#pragma once

#include "OsInfo.h"

namespace tavlin {

/// The running Windows version; on Windows XP, the registration of the extended combo box.
class WindowsOsInfo final : public OsInfo {
public:
    /// Major and minor version from RtlGetVersion, which reports the real version; the older
    /// GetVersionEx reports Windows 8 (6.2) to every program without a compatibility manifest.
    /// {0, 0} when ntdll lacks the call, which no supported Windows does.
    OsVersion version() override;
    /// On Windows XP (5.1), InitCommonControlsVB; nothing on later versions, whose common
    /// controls register their classes themselves.
    void prepareDesktop() override;

    /// Whether a system of `version` needs the common controls set up: Windows XP only.
    static bool needsCommonControls(OsVersion version);
    /// Registers the extended combo box's class (ICC_USEREX_CLASSES) with
    /// InitCommonControlsEx; false when it fails, which old systems survive.
    static bool InitCommonControlsVB();
};

} // namespace tavlin
