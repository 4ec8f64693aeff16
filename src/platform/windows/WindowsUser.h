#pragma once

#include <string>

namespace tavlin::WindowsUser {

/// The SID of the user that runs this process, as text ("S-1-5-21-…"); empty when it cannot
/// be read.
std::wstring sidText();
/// The user's logon name; empty when it cannot be read.
std::wstring name();

/// Whether a process, or a SID, is this process's user's.
enum class Match {
    Same,       ///< the same user
    Other,      ///< another user
    Unreadable, ///< whose it is cannot be told: no SID, no valid one, or no access
};
/// Compares `sid` with `own` (both SIDs, PSID); Unreadable when either is null or no valid SID.
Match compareSids(const void* sid, const void* own);
/// Whether the process `processId` runs as this process's user (its token's user SID).
Match processUser(unsigned long processId);
/// Whether the process behind `process` (a HANDLE with at least
/// PROCESS_QUERY_LIMITED_INFORMATION) runs as this process's user.
Match handleUser(void* process);
/// Whether the process that made the server end of the pipe `pipe` (a HANDLE) runs as this
/// process's user.
Match pipeServerUser(void* pipe);

} // namespace tavlin::WindowsUser
