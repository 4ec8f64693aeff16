#include "WindowsUser.h"

#include <memory>
#include <vector>

#include <windows.h>

#include <sddl.h>

namespace tavlin::WindowsUser {

std::wstring sidText() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    const std::unique_ptr<void, decltype(&::CloseHandle)> tokenOwner(token, &::CloseHandle);
    DWORD bytes = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &bytes);
    if (bytes == 0)
        return {};
    // TOKEN_USER holds pointers; a vector of pointers keeps the buffer aligned for them.
    std::vector<void*> buffer((bytes + sizeof(void*) - 1) / sizeof(void*));
    if (!::GetTokenInformation(token, TokenUser, buffer.data(), bytes, &bytes))
        return {};
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return {};
    std::wstring sid(text);
    ::LocalFree(text);
    return sid;
}

std::wstring name() {
    wchar_t user[257] = {}; // UNLEN + 1
    DWORD length = sizeof user / sizeof user[0];
    return ::GetUserNameW(user, &length) ? std::wstring(user) : std::wstring();
}

} // namespace tavlin::WindowsUser
