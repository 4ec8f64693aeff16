/*
 * Stands in for the operating system in tests: the fake memory services, instance lock and OS info
 * each append the Windows-style name of every call to one shared CallJournal, so a test can check
 * the order of calls across all three. The memory fake hands out made-up addresses and, when
 * m_backed is set, real byte arrays behind them. Tests read those bytes back through blockBytes()
 * and m_lastReleased. FakePlatform builds the three fakes, keeps raw pointers to them for the
 * test, and passes ownership on through take().
 */
#include "FakePlatform.h"

#include <cstring>

namespace tavlin {

FakeMemoryServices::FakeMemoryServices(std::shared_ptr<CallJournal> journal)
    : m_journal(std::move(journal)) {}

FakeMemoryServices::~FakeMemoryServices() = default;

// A null journal is allowed: the call then goes unrecorded, while the counters and call lists
// below are still kept.
void FakeMemoryServices::note(const std::string& call) {
    if (m_journal)
        m_journal->push_back(call);
}

// Only a block's base address finds its bytes; an address inside a block, or of a block reserved
// without m_backed, gives null.
const unsigned char* FakeMemoryServices::blockBytes(std::uintptr_t address) const {
    auto it = m_storage.find(address);
    return it == m_storage.end() ? nullptr : it->second.get();
}

MemoryStatus FakeMemoryServices::globalMemoryStatus() {
    note("GlobalMemoryStatus");
    ++m_statusCalls;
    return m_status;
}

std::int64_t FakeMemoryServices::allocationGranularity() {
    note("GetSystemInfo");
    return m_granularity;
}

std::uintptr_t FakeMemoryServices::virtualAlloc(std::uintptr_t address, std::int64_t size,
                                                std::uint32_t allocationType,
                                                std::uint32_t protect) {
    // Reserving records the call even when it fails. Each new base lies size + 0x10000 bytes past
    // the previous one, so blocks never touch and a write past a block's end cannot land in its
    // neighbour.
    if (allocationType & Mem::Reserve) {
        note("VirtualAlloc reserve");
        m_calls.push_back({"reserve", address, size, protect});
        if (m_failReserve || size <= 0)
            return 0;
        std::uintptr_t base = m_nextAddress;
        m_nextAddress += static_cast<std::uintptr_t>(size) + 0x10000;
        m_blocks[base] = size;
        if (m_backed)
            m_storage[base] = std::make_unique<unsigned char[]>(static_cast<std::size_t>(size));
        return base;
    }
    // Anything without the reserve flag counts as a commit. It succeeds only at the exact base of
    // a block still reserved, and it returns that base as the system call would.
    note("VirtualAlloc commit");
    m_calls.push_back({"commit", address, size, protect});
    if (m_failCommit || !m_blocks.contains(address))
        return 0;
    return address;
}

bool FakeMemoryServices::virtualFree(std::uintptr_t address, std::int64_t size,
                                     std::uint32_t freeType) {
    if (freeType & Mem::Release) {
        note("VirtualFree release");
        m_calls.push_back({"release", address, size, 0});
        // Before a backed block's storage is dropped, its contents are copied to m_lastReleased,
        // so a test can check what was written after the block is gone.
        if (auto it = m_storage.find(address); it != m_storage.end()) {
            const auto* bytes = it->second.get();
            m_lastReleased.assign(bytes, bytes + m_blocks[address]);
            m_storage.erase(it);
        }
        // True only for a block that was reserved and not yet released; a second release of the
        // same address gives false.
        return m_blocks.erase(address) == 1;
    }
    note("VirtualFree decommit");
    m_calls.push_back({"decommit", address, size, 0});
    // Decommitting keeps the block reserved, so a later commit or release of it still works.
    return m_blocks.contains(address);
}

void FakeMemoryServices::moveMemory(std::uintptr_t destination, const void* source,
                                    std::size_t length) {
    // Every copy is recorded. Its bytes land only when the whole range fits inside one backed
    // block; any other copy is just recorded.
    m_copies.push_back({destination, length});
    for (auto& [base, bytes] : m_storage) {
        const auto size = static_cast<std::uintptr_t>(m_blocks[base]);
        if (destination >= base && destination + length <= base + size) {
            std::memcpy(bytes.get() + (destination - base), source, length);
            return;
        }
    }
}

FakeInstanceLock::FakeInstanceLock(std::shared_ptr<CallJournal> journal)
    : m_journal(std::move(journal)) {}

bool FakeInstanceLock::tryAcquire() {
    if (m_journal)
        m_journal->push_back("InstanceTest");
    return !m_other;
}

FakeOsInfo::FakeOsInfo(std::shared_ptr<CallJournal> journal) : m_journal(std::move(journal)) {}

OsVersion FakeOsInfo::version() {
    if (m_journal)
        m_journal->push_back("GetVersionEx");
    return m_version;
}

bool FakeOsInfo::initCommonControlsEx(std::uint32_t) {
    if (m_journal)
        m_journal->push_back("InitCommonControlsEx");
    return true;
}

FakePlatform::FakePlatform() : journal(std::make_shared<CallJournal>()) {
    auto fakeMemory = std::make_unique<FakeMemoryServices>(journal);
    auto fakeLock = std::make_unique<FakeInstanceLock>(journal);
    auto fakeOs = std::make_unique<FakeOsInfo>(journal);
    // Raw pointers are taken before ownership moves into m_platform. They stay valid after take()
    // for as long as the returned Platform lives.
    memory = fakeMemory.get();
    instance = fakeLock.get();
    os = fakeOs.get();
    // The aggregate fills only memory, instance and os; holders, guards, shortcut and oomKills
    // stay null.
    m_platform = Platform{std::move(fakeMemory), std::move(fakeLock), std::move(fakeOs)};
}

// Moves the Platform out, so a second call gives one whose members are all null.
Platform FakePlatform::take() {
    return std::move(m_platform);
}

} // namespace tavlin
