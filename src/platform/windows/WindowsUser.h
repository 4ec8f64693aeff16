#pragma once

#include <string>

namespace tavlin::WindowsUser {

/// The SID of the user that runs this process, as text ("S-1-5-21-…"); empty when it cannot
/// be read.
std::wstring sidText();
/// The user's logon name; empty when it cannot be read.
std::wstring name();

} // namespace tavlin::WindowsUser
