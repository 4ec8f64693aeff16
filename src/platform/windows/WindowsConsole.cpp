#include "WindowsConsole.h"

#include <windows.h>

#include <cstdio>

namespace tavlin::WindowsConsole {

namespace {

DWORD handleName(Stream stream) {
    return stream == Stream::Error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
}

} // namespace

bool redirected(Stream stream) {
    // A GUI program started without redirection has no handle (null), or one that is no file,
    // pipe or console: GetFileType gives FILE_TYPE_UNKNOWN for both.
    const HANDLE handle = ::GetStdHandle(handleName(stream));
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    return ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool attachParentConsole() {
    // Decided before attaching: afterwards the console's own handles count as redirected.
    const bool output = redirected(Stream::Output);
    const bool error = redirected(Stream::Error);
    if (!::AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    // The C library opened its streams at start, when there was no console; they are opened
    // again on the console that is there now.
    if (!output)
        std::freopen("CONOUT$", "w", stdout);
    if (!error)
        std::freopen("CONOUT$", "w", stderr);
    return true;
}

void showMessage(const std::wstring& title, const std::wstring& text, bool error) {
    ::MessageBoxW(nullptr, text.c_str(), title.c_str(),
                  MB_OK | MB_SETFOREGROUND | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

} // namespace tavlin::WindowsConsole
