/*
 * Walks a Toolhelp snapshot of the processes and asks lookAtProcess about each. It collects the
 * image name and private bytes of the Own ones and counts the Unreadable ones. The list then goes
 * to largestImages with nameKey as its key function. nameKey upper-cases a name in the invariant
 * locale, so names that differ only in case give the same key.
 */
#include "WindowsMemoryHolders.h"

#include "ImageHolders.h"
#include "WindowsProcessLook.h"

#include <memory>
#include <vector>

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

namespace tavlin {

namespace {

using Handle = std::unique_ptr<void, decltype(&::CloseHandle)>;

// Works because char16_t and wchar_t are both 16-bit UTF-16 units on Windows, so the data can be
// passed as it is.
const wchar_t* wide(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

} // namespace

HolderList WindowsMemoryHolders::largest(std::size_t count) {
    HANDLE taken = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (taken == INVALID_HANDLE_VALUE)
        return {};
    const Handle snapshot(taken, &::CloseHandle);
    HolderList list;
    std::vector<ImageProcess> processes;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (bool more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        const ProcessLook look = lookAtProcess(entry.th32ProcessID);
        if (look.kind == ProcessLook::Kind::Own)
            processes.push_back(
                {std::u16string(look.image.begin(), look.image.end()), look.privateBytes});
        else if (look.kind == ProcessLook::Kind::Unreadable)
            ++list.unreadable;
    }
    list.largest = largestImages(processes, count, &WindowsMemoryHolders::nameKey);
    return list;
}

std::u16string WindowsMemoryHolders::nameKey(std::u16string_view name) {
    if (name.empty())
        return {};
    const int length = static_cast<int>(name.size());
    const int needed = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide(name), length,
                                       nullptr, 0, nullptr, nullptr, 0);
    // The first call only measures the result; when it or the second call fails, the name itself
    // is returned rather than an empty key.
    std::u16string key(static_cast<std::size_t>(needed > 0 ? needed : 0), u'\0');
    if (needed <= 0 || ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide(name), length,
                                       reinterpret_cast<wchar_t*>(key.data()), needed, nullptr,
                                       nullptr, 0) != needed)
        return std::u16string(name);
    return key;
}

} // namespace tavlin
