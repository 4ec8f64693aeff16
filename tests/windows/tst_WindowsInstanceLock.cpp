// The per-user, per-session instance lock against the real system (under Wine on Linux
// machines): in one process and across two.
#include "WindowsInstanceLock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <windows.h>

using tavlin::WindowsInstanceLock;

namespace {

// Started with this argument and a mutex name, the test program only tries the lock once and
// exits with 0 when it got it and 1 when it was refused.
constexpr char kTryLockArgument[] = "--try-lock";

// A name of this test run's own, so that a Tavlin that runs on the same desktop is not
// disturbed and does not disturb the test.
std::wstring testMutexName() {
    return L"Local\\TavlinTest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64());
}

// Runs this program again to try the lock `name`; its exit code, or -1 when it did not run.
int tryLockInOtherProcess(const std::wstring& name) {
    wchar_t self[MAX_PATH] = {};
    if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0)
        return -1;
    const std::string argument = kTryLockArgument;
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" " +
                               std::wstring(argument.begin(), argument.end()) + L" " + name;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    DWORD exitCode = STILL_ACTIVE;
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &exitCode))
        exitCode = static_cast<DWORD>(-1);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}

} // namespace

TEST(WindowsInstanceLock, DefaultNameIsTheUsersInTheSessionNamespace) {
    const std::wstring name = WindowsInstanceLock::defaultMutexName();
    const std::wstring prefix = L"Local\\Tavlin-";
    ASSERT_EQ(name.compare(0, prefix.size(), prefix), 0);
    const std::wstring user = name.substr(prefix.size());
    // The user's SID as text.
    EXPECT_EQ(user.compare(0, 4, L"S-1-"), 0);
    EXPECT_EQ(user.find(L'\\'), std::wstring::npos);
}

TEST(WindowsInstanceLock, SecondLockIsRefusedUntilTheFirstIsGone) {
    const std::wstring name = testMutexName();
    auto first = std::make_unique<WindowsInstanceLock>(name);
    WindowsInstanceLock second(name);
    ASSERT_TRUE(first->tryAcquire());
    EXPECT_TRUE(first->tryAcquire()) << "a lock that is held is held";
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_FALSE(second.tryAcquire());
    first.reset();
    EXPECT_TRUE(second.tryAcquire());
}

TEST(WindowsInstanceLock, LockIsSeenFromAnotherProcessOfTheSession) {
    const std::wstring name = testMutexName();
    {
        WindowsInstanceLock held(name);
        ASSERT_TRUE(held.tryAcquire());
        EXPECT_EQ(tryLockInOtherProcess(name), 1);
    }
    EXPECT_EQ(tryLockInOtherProcess(name), 0);
    // The other process ended without releasing anything; its lock went with it.
    WindowsInstanceLock after(name);
    EXPECT_TRUE(after.tryAcquire());
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == kTryLockArgument) {
        // Test names are plain ASCII.
        const std::string name = argv[2];
        // The lock object is left to the process's end on purpose: Windows must drop it then.
        auto* lock = new WindowsInstanceLock(std::wstring(name.begin(), name.end()));
        return lock->tryAcquire() ? 0 : 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
