// The Windows version and the common controls against the real system (under Wine on Linux
// machines), and the platform that createSystemPlatform gives on Windows.
#include "Platform.h"
#include "WindowsInstanceLock.h"
#include "WindowsMemoryServices.h"
#include "WindowsOsInfo.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

TEST(WindowsOsInfo, VersionIsVistaOrLater) {
    tavlin::WindowsOsInfo os;
    const tavlin::OsVersion version = os.version();
    // Every Windows that runs 64-bit programs today is 6.0 (Vista) or later; 0.0 would mean
    // that RtlGetVersion was not found.
    EXPECT_GE(version.major, 6);
    EXPECT_GE(version.minor, 0);
}

TEST(WindowsOsInfo, CommonControlsOnlyOnXp) {
    struct Case {
        tavlin::OsVersion version;
        bool needed;
    };
    for (const Case& c :
         {Case{{5, 1}, true}, Case{{5, 0}, false}, Case{{6, 1}, false}, Case{{10, 0}, false}})
        EXPECT_EQ(tavlin::WindowsOsInfo::needsCommonControls(c.version), c.needed)
            << c.version.major << "." << c.version.minor;
}

TEST(WindowsOsInfo, InitCommonControlsVBRegistersTheExtendedComboBox) {
    EXPECT_TRUE(tavlin::WindowsOsInfo::InitCommonControlsVB());
    WNDCLASSEXW comboBoxEx{};
    comboBoxEx.cbSize = sizeof comboBoxEx;
    EXPECT_TRUE(GetClassInfoExW(nullptr, WC_COMBOBOXEXW, &comboBoxEx));
}

TEST(WindowsPlatform, CreateSystemPlatformGivesTheWindowsServices) {
    const tavlin::Platform platform = tavlin::createSystemPlatform();
    EXPECT_NE(dynamic_cast<tavlin::WindowsMemoryServices*>(platform.memory.get()), nullptr);
    EXPECT_NE(dynamic_cast<tavlin::WindowsInstanceLock*>(platform.instance.get()), nullptr);
    EXPECT_NE(dynamic_cast<tavlin::WindowsOsInfo*>(platform.os.get()), nullptr);
    EXPECT_EQ(platform.memory->allocationGranularity(), 65536);
    EXPECT_GT(platform.memory->globalMemoryStatus().dwTotalPhys, 0);
}
