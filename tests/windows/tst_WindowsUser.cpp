// Whose a process or a SID is, against the real system (under Wine on Linux machines). Wine runs
// every process as one user, so another user's process cannot be shown here: the comparison
// that decides it is tested with another user's SID instead.
#include "WindowsUser.h"

#include <gtest/gtest.h>

#include <vector>

#include <windows.h>

using tavlin::WindowsUser::Match;
namespace user = tavlin::WindowsUser;

namespace {

// A copy of this process's user's SID; empty when it cannot be read.
std::vector<BYTE> ownSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    std::vector<void*> buffer(256);
    DWORD bytes = 0;
    const BOOL read = GetTokenInformation(token, TokenUser, buffer.data(),
                                          DWORD(buffer.size() * sizeof(void*)), &bytes);
    CloseHandle(token);
    if (!read)
        return {};
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    std::vector<BYTE> copy(GetLengthSid(sid));
    CopySid(DWORD(copy.size()), copy.data(), sid);
    return copy;
}

std::vector<BYTE> wellKnownSid(WELL_KNOWN_SID_TYPE type) {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = DWORD(sid.size());
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size))
        return {};
    sid.resize(size);
    return sid;
}

} // namespace

TEST(WindowsUser, ComparesSidsWithTheProcesssUser) {
    const std::vector<BYTE> own = ownSid();
    ASSERT_FALSE(own.empty());
    const std::vector<BYTE> same = ownSid();
    const std::vector<BYTE> system = wellKnownSid(WinLocalSystemSid);
    const std::vector<BYTE> everyone = wellKnownSid(WinWorldSid);
    ASSERT_FALSE(system.empty());
    ASSERT_FALSE(everyone.empty());
    // Revision 0: no SID, whatever follows.
    const std::vector<BYTE> noSid(16, 0);
    struct Case {
        const char* name;
        const void* sid;
        Match expected;
    };
    const Case cases[] = {
        {"the same SID", same.data(), Match::Same},
        {"the local system's SID", system.data(), Match::Other},
        {"everyone's SID", everyone.data(), Match::Other},
        {"no SID at all", nullptr, Match::Unreadable},
        {"bytes that are no SID", noSid.data(), Match::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(user::compareSids(c.sid, own.data()), c.expected);
        // Either side unreadable is unreadable, and the comparison goes both ways.
        EXPECT_EQ(user::compareSids(own.data(), c.sid), c.expected);
    }
}

TEST(WindowsUser, TellsAProcesssUser) {
    EXPECT_EQ(user::processUser(GetCurrentProcessId()), Match::Same);
    // Process ids are multiples of four: no process has this one.
    EXPECT_EQ(user::processUser(0xFFFFFFF1), Match::Unreadable);
    EXPECT_EQ(user::handleUser(GetCurrentProcess()), Match::Same);
    EXPECT_EQ(user::handleUser(nullptr), Match::Unreadable);
}

TEST(WindowsUser, TellsWhoMadeAPipe) {
    const std::wstring name = L"\\\\.\\pipe\\TavlinTest-" + std::to_wstring(GetCurrentProcessId());
    HANDLE server =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 512, 512, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    HANDLE client =
        CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);

    EXPECT_EQ(user::pipeServerUser(client), Match::Same);
    // A handle that is no pipe has no server.
    EXPECT_EQ(user::pipeServerUser(GetCurrentProcess()), Match::Unreadable);

    CloseHandle(client);
    CloseHandle(server);
}
