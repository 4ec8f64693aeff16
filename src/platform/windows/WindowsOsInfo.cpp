#include "WindowsOsInfo.h"

#include <windows.h>

#include <commctrl.h>

namespace tavlin {

OsVersion WindowsOsInfo::version() {
    // RtlGetVersion is documented for drivers only, so no import library offers it for
    // programs: it is looked up in ntdll, which every process has loaded.
    using RtlGetVersionCall = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const FARPROC found = ntdll ? ::GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
    if (!found)
        return {};
    // Through void (*)() so that the compiler accepts the change of signature.
    const auto rtlGetVersion =
        reinterpret_cast<RtlGetVersionCall>(reinterpret_cast<void (*)()>(found));
    RTL_OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (rtlGetVersion(&info) != 0) // an NTSTATUS; 0 is success
        return {};
    return {static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion)};
}

bool WindowsOsInfo::needsCommonControls(OsVersion version) {
    return version.major == 5 && version.minor == 1;
}

bool WindowsOsInfo::InitCommonControlsVB() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_USEREX_CLASSES;
    return ::InitCommonControlsEx(&controls) != FALSE;
}

void WindowsOsInfo::prepareDesktop() {
    // Its outcome does not matter: a system without the call starts all the same.
    if (needsCommonControls(version()))
        (void)InitCommonControlsVB();
}

} // namespace tavlin
