// The largest holders of memory on Windows against the real system (under Wine on Linux
// machines): the look at one process, the key that names are grouped by, and the list, with
// this program and copies of it as the processes whose memory is known. Wine runs every
// process as one user and lets each open every other, so a process of another user, or one
// that cannot be opened, cannot be made here; whose a process is comes from WindowsUser,
// tested on its own.
#include "ImageHolders.h"
#include "WindowsMemoryHolders.h"
#include "WindowsProcessLook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

using tavlin::HolderList;
using tavlin::MemoryHolder;
using tavlin::ProcessLook;
using tavlin::WindowsMemoryHolders;

namespace {

constexpr std::int64_t MiB = 1024 * 1024;
// Started with this argument and a size in MiB, the test program writes that much memory of
// its own, says so with one byte on its standard output, and holds it until its standard
// input closes.
constexpr char kHoldArgument[] = "--hold";
// More programs than any machine that runs the tests has: the whole list.
constexpr std::size_t kAll = 100000;
// How far a process's private bytes may move by themselves between two looks: the test
// framework's and the C runtime's own allocations.
constexpr std::int64_t kNoise = 16 * MiB;

std::u16string utf16(const std::wstring& text) {
    return std::u16string(text.begin(), text.end());
}

std::wstring ownImage() {
    std::wstring image(32768, L'\0');
    image.resize(GetModuleFileNameW(nullptr, image.data(), DWORD(image.size())));
    return image;
}

// This program's name in the list. Test programs have ASCII names, which are the same in
// UTF-16 and UTF-8.
std::string ownProgramName() {
    const std::u16string name = tavlin::imageProgramName(utf16(ownImage()));
    return std::string(name.begin(), name.end());
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return CompareStringOrdinal(std::wstring(a.begin(), a.end()).c_str(), int(a.size()),
                                std::wstring(b.begin(), b.end()).c_str(), int(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// The entries of the list that are named `name`, whatever the case.
std::vector<MemoryHolder> entriesNamed(const HolderList& list, const std::string& name) {
    std::vector<MemoryHolder> found;
    for (const MemoryHolder& holder : list.largest) {
        if (sameIgnoringCase(holder.name, name))
            found.push_back(holder);
    }
    return found;
}

// Memory of this process's own, committed and written page by page, so that it is private and
// in physical memory on Windows and under Wine alike.
class WrittenMemory {
public:
    explicit WrittenMemory(std::int64_t bytes)
        : m_base(static_cast<char*>(
              VirtualAlloc(nullptr, SIZE_T(bytes), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))) {
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        for (std::int64_t offset = 0; m_base && offset < bytes; offset += info.dwPageSize)
            m_base[offset] = char(offset / info.dwPageSize + 1);
    }
    ~WrittenMemory() {
        if (m_base)
            VirtualFree(m_base, 0, MEM_RELEASE);
    }
    WrittenMemory(const WrittenMemory&) = delete;
    WrittenMemory& operator=(const WrittenMemory&) = delete;
    bool held() const { return m_base != nullptr; }

private:
    char* m_base;
};

// This program run again from `image` with kHoldArgument: it holds `mib` MiB of its own until
// it is ended (or this process ends, which closes the pipe it waits on).
class HoldingChild {
public:
    HoldingChild(const std::wstring& image, int mib) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE childInput = nullptr;
        HANDLE childOutput = nullptr;
        if (!CreatePipe(&childInput, &m_input, &inherited, 0))
            return;
        if (!CreatePipe(&m_output, &childOutput, &inherited, 0)) {
            CloseHandle(childInput);
            return;
        }
        // Only the child's ends go to the child.
        SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        std::wstring commandLine = L"\"" + image + L"\" --hold " + std::to_wstring(mib);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = childOutput;
        PROCESS_INFORMATION process{};
        if (CreateProcessW(image.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           nullptr, &startup, &process)) {
            CloseHandle(process.hThread);
            m_process = process.hProcess;
            m_id = process.dwProcessId;
        }
        CloseHandle(childInput);
        CloseHandle(childOutput);
    }
    ~HoldingChild() {
        end();
        if (m_process)
            CloseHandle(m_process);
        if (m_output)
            CloseHandle(m_output);
    }
    HoldingChild(const HoldingChild&) = delete;
    HoldingChild& operator=(const HoldingChild&) = delete;

    // Whether it runs and has written its memory: it says so, or ends without a word.
    bool holds() {
        char said = 0;
        DWORD read = 0;
        return m_process && ReadFile(m_output, &said, 1, &read, nullptr) && read == 1 &&
               said == '+';
    }
    // Closes its input and waits for its end (a minute at most); true when it has ended.
    bool end() {
        if (m_input) {
            CloseHandle(m_input);
            m_input = nullptr;
        }
        return m_process && WaitForSingleObject(m_process, 60000) == WAIT_OBJECT_0;
    }
    DWORD id() const { return m_id; }

private:
    HANDLE m_input = nullptr;
    HANDLE m_output = nullptr;
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
};

int holdMemory(int mib) {
    const WrittenMemory memory(mib * MiB);
    if (!memory.held())
        return 1;
    const char said = '+';
    DWORD written = 0;
    if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), &said, 1, &written, nullptr))
        return 1;
    char buffer[16];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
           read > 0) {
    }
    return 0;
}

// A folder of this test's own in the temporary folder, removed with what it holds.
class TemporaryFolder {
public:
    TemporaryFolder() {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        m_path = std::wstring(temp) + L"TavlinHolders-" + std::to_wstring(GetCurrentProcessId());
        m_made = CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TemporaryFolder() {
        for (const std::wstring& file : m_files)
            DeleteFileW(file.c_str());
        RemoveDirectoryW(m_path.c_str());
    }
    // A copy of `source` in the folder named `name`; empty when it cannot be made.
    std::wstring copy(const std::wstring& source, const std::wstring& name) {
        const std::wstring target = m_path + L"\\" + name;
        if (!m_made || !CopyFileW(source.c_str(), target.c_str(), TRUE))
            return {};
        m_files.push_back(target);
        return target;
    }

private:
    std::wstring m_path;
    bool m_made = false;
    std::vector<std::wstring> m_files;
};

std::wstring fileName(const std::wstring& path) {
    return path.substr(path.find_last_of(L"\\/") + 1);
}

std::wstring upperAscii(std::wstring text) {
    for (wchar_t& unit : text) {
        if (unit >= L'a' && unit <= L'z')
            unit = wchar_t(unit - L'a' + L'A');
    }
    return text;
}

} // namespace

TEST(WindowsProcessLook, OwnProcessIsReadWithItsImageAndPrivateBytes) {
    const WrittenMemory memory(64 * MiB);
    ASSERT_TRUE(memory.held());
    const ProcessLook look = tavlin::lookAtProcess(GetCurrentProcessId());
    ASSERT_EQ(look.kind, ProcessLook::Kind::Own);
    EXPECT_EQ(CompareStringOrdinal(look.image.c_str(), -1, ownImage().c_str(), -1, TRUE),
              CSTR_EQUAL);
    EXPECT_GE(look.privateBytes, 64 * MiB);
}

TEST(WindowsProcessLook, ProcessThatIsNoMoreIsGone) {
    HoldingChild child(ownImage(), 1);
    ASSERT_TRUE(child.holds());
    const DWORD childId = child.id();
    ASSERT_EQ(tavlin::lookAtProcess(childId).kind, ProcessLook::Kind::Own);
    // The child's handle stays open, so that its id is not given to another process.
    ASSERT_TRUE(child.end());
    struct Case {
        const char* name;
        DWORD id;
    };
    const Case cases[] = {
        {"a process that has ended", childId},
        // Process ids are multiples of four: no process has this one.
        {"an id that no process has", 0xFFFFFFF1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tavlin::lookAtProcess(c.id).kind, ProcessLook::Kind::Gone);
    }
}

TEST(WindowsMemoryHolders, NameKeyIgnoresCaseAsFileNamesDo) {
    struct Case {
        const char* name;
        const char16_t* a;
        const char16_t* b;
        bool same;
    };
    const Case cases[] = {
        {"ASCII in mixed case", u"firefox", u"FireFox", true},
        {"ASCII in capitals", u"tavlin", u"TAVLIN", true},
        {"Latin letters beyond ASCII", u"Übersicht", u"üBERSICHT", true},
        {"Greek, with an accent", u"Ωμέγα", u"ΩΜΈΓΑ", true},
        {"Cyrillic", u"Тавлин", u"тАВЛИН", true},
        {"another name", u"firefox", u"firefox2", false},
        {"a letter without its mark", u"Müll", u"Mull", false},
        {"a space for an underscore", u"a b", u"a_b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowsMemoryHolders::nameKey(c.a) == WindowsMemoryHolders::nameKey(c.b), c.same);
    }
}

TEST(WindowsMemoryHolders, OwnProgramIsListedAndGrowsByWhatItWrites) {
    WindowsMemoryHolders holders;
    const std::string name = ownProgramName();
    const std::vector<MemoryHolder> before = entriesNamed(holders.largest(kAll), name);
    ASSERT_EQ(before.size(), 1u) << name << " is listed once";
    EXPECT_GT(before[0].bytes, 0);

    constexpr std::int64_t kWritten = 64 * MiB;
    const WrittenMemory memory(kWritten);
    ASSERT_TRUE(memory.held());
    const std::vector<MemoryHolder> after = entriesNamed(holders.largest(kAll), name);
    ASSERT_EQ(after.size(), 1u) << name << " is listed once";
    EXPECT_GE(after[0].bytes - before[0].bytes, kWritten - kNoise);
    EXPECT_LE(after[0].bytes - before[0].bytes, kWritten + kNoise);
}

TEST(WindowsMemoryHolders, ListIsSortedAndAtMostCountLong) {
    WindowsMemoryHolders holders;
    for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(3), kAll}) {
        SCOPED_TRACE(count);
        const HolderList list = holders.largest(count);
        EXPECT_LE(list.largest.size(), count);
        // This program is one of the user's, so a list with room is never empty.
        EXPECT_EQ(list.largest.empty(), count == 0);
        for (std::size_t i = 1; i < list.largest.size(); ++i) {
            const MemoryHolder& previous = list.largest[i - 1];
            const MemoryHolder& holder = list.largest[i];
            EXPECT_TRUE(previous.bytes > holder.bytes ||
                        (previous.bytes == holder.bytes && previous.name < holder.name))
                << previous.name << " " << previous.bytes << " before " << holder.name << " "
                << holder.bytes;
        }
        for (std::size_t i = 0; i < list.largest.size(); ++i) {
            for (std::size_t j = i + 1; j < list.largest.size(); ++j)
                EXPECT_FALSE(sameIgnoringCase(list.largest[i].name, list.largest[j].name))
                    << list.largest[i].name << " is listed twice";
        }
    }
}

// This program and two copies of it, one started from its own file and one from a copy
// whose name is in capitals, in another folder: one program, which holds what the three hold.
TEST(WindowsMemoryHolders, ProcessesOfOneImageAreOneProgram) {
    TemporaryFolder folder;
    const std::wstring image = ownImage();
    const std::wstring copy = folder.copy(image, upperAscii(fileName(image)));
    ASSERT_FALSE(copy.empty());
    HoldingChild fromImage(image, 32);
    HoldingChild fromCopy(copy, 32);
    ASSERT_TRUE(fromImage.holds());
    ASSERT_TRUE(fromCopy.holds());

    WindowsMemoryHolders holders;
    const std::vector<MemoryHolder> entries = entriesNamed(holders.largest(kAll), ownProgramName());
    const ProcessLook looks[] = {tavlin::lookAtProcess(GetCurrentProcessId()),
                                 tavlin::lookAtProcess(fromImage.id()),
                                 tavlin::lookAtProcess(fromCopy.id())};
    std::int64_t separately = 0;
    for (const ProcessLook& look : looks) {
        ASSERT_EQ(look.kind, ProcessLook::Kind::Own);
        separately += look.privateBytes;
    }
    EXPECT_GE(looks[1].privateBytes, 32 * MiB);
    EXPECT_GE(looks[2].privateBytes, 32 * MiB);
    ASSERT_EQ(entries.size(), 1u) << "one entry for the three processes";
    EXPECT_GE(entries[0].bytes, separately - kNoise);
    EXPECT_LE(entries[0].bytes, separately + kNoise);
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == kHoldArgument)
        return holdMemory(std::stoi(argv[2]));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
