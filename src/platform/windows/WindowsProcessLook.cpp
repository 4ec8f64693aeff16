#include "WindowsProcessLook.h"

#include "WindowsUser.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace tavlin {

namespace {

using Handle = std::unique_ptr<void, decltype(&::CloseHandle)>;

// The longest path Windows has (UNICODE_STRING's limit, in UTF-16 units).
constexpr DWORD kLongestPath = 32767;

bool hasEnded(HANDLE process) {
    DWORD code = 0;
    return ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
}

// The full path of the process's executable, in the Win32 form ("C:\…"); empty when it cannot
// be read. Most paths fit MAX_PATH; longer ones are read again with room for the longest.
std::wstring imageOf(HANDLE process) {
    for (DWORD room : {DWORD(MAX_PATH), kLongestPath + 1}) {
        std::wstring image(room, L'\0');
        DWORD length = room;
        if (::QueryFullProcessImageNameW(process, 0, image.data(), &length)) {
            image.resize(length);
            return image;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
    }
    return {};
}

// The process's commit charge: the private memory committed for it, in physical memory or in
// the page file. PrivateUsage and PagefileUsage are documented as the same figure, but
// Windows 7 leaves PagefileUsage at zero and Wine PrivateUsage, so the larger of them counts.
std::optional<std::int64_t> privateBytesOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                sizeof counters))
        return std::nullopt;
    const std::uint64_t bytes =
        std::max<std::uint64_t>(counters.PrivateUsage, counters.PagefileUsage);
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(bytes, largest));
}

} // namespace

ProcessLook lookAtProcess(unsigned long processId) {
    ProcessLook look;
    const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId),
                         &::CloseHandle);
    if (!process) {
        // An id that no process has (any more) is refused as a wrong parameter; a process that
        // is there but refuses the right is unreadable, the user's or not.
        look.kind = ::GetLastError() == ERROR_INVALID_PARAMETER ? ProcessLook::Kind::Gone
                                                                : ProcessLook::Kind::Unreadable;
        return look;
    }
    const WindowsUser::Match user = WindowsUser::handleUser(process.get());
    if (user == WindowsUser::Match::Other) {
        look.kind = ProcessLook::Kind::OtherUser;
        return look;
    }
    std::wstring image = imageOf(process.get());
    const std::optional<std::int64_t> bytes = privateBytesOf(process.get());
    // Asked last: an ended process still answers from what it left, or fails, and is neither
    // a holder nor unreadable.
    if (hasEnded(process.get())) {
        look.kind = ProcessLook::Kind::Gone;
        return look;
    }
    if (user != WindowsUser::Match::Same || image.empty() || !bytes) {
        look.kind = ProcessLook::Kind::Unreadable;
        return look;
    }
    look.kind = ProcessLook::Kind::Own;
    look.image = std::move(image);
    look.privateBytes = *bytes;
    return look;
}

} // namespace tavlin
