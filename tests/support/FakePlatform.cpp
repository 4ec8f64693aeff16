/*
 * Fakes of the platform services that tests drive and then inspect: the memory, lock and OS fakes
 * note their calls in one shared journal in call order, and each fake keeps its own records.
 * FakeMemoryServices hands out FakeMemoryBlocks that call back into it to commit, write and
 * release, and lends its status to each FakeKernelReclaim so that reclaimed pages show in later
 * status reads. FakePlatform builds the set and keeps plain pointers to the fakes before handing
 * ownership over in a Platform.
 */
#include "FakePlatform.h"

#include <cstring>
#include <utility>

namespace tavlin {

FakeMemoryServices::FakeMemoryServices(std::shared_ptr<CallJournal> journal)
    : m_journal(std::move(journal)) {}

FakeMemoryServices::~FakeMemoryServices() = default;

// With no journal the call goes unrecorded; the fakes built by FakePlatform always share one.
void FakeMemoryServices::note(const std::string& call) {
    if (m_journal)
        m_journal->push_back(call);
}

// Null for a block not backed by storage, or one already released.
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

// Holds its address in the services until released; the release happens once, from release() or
// the destructor, whichever comes first.
class FakeMemoryBlock final : public MemoryBlock {
public:
    FakeMemoryBlock(FakeMemoryServices& services, std::uintptr_t address)
        : m_services(services), m_address(address) {}
    ~FakeMemoryBlock() override { release(); }

    std::uintptr_t address() const override { return m_address; }
    // A released block no longer commits, and the services are not asked.
    bool commit() override { return m_held && m_services.commit(m_address); }
    void write(std::int64_t offset, const void* source, std::size_t length) override {
        m_services.write(m_address, offset, source, length);
    }
    void release() override {
        if (!m_held)
            return;
        m_held = false;
        m_services.release(m_address);
    }

private:
    FakeMemoryServices& m_services;
    std::uintptr_t m_address;
    bool m_held = true;
};

std::unique_ptr<MemoryBlock> FakeMemoryServices::reserveBlock(std::int64_t bytes) {
    note("reserveBlock");
    // A refused reservation is still recorded, with address 0, so tests can see it was asked for.
    if (m_failReserve || bytes <= 0) {
        m_calls.push_back({"reserve", 0, bytes});
        return nullptr;
    }
    const std::uintptr_t base = m_nextAddress;
    // Blocks are spaced by a 64 KiB gap: a 4096-byte block at base B moves the next base to B +
    // 4096 + 0x10000.
    m_nextAddress += static_cast<std::uintptr_t>(bytes) + 0x10000;
    m_blocks[base] = bytes;
    if (m_backed)
        m_storage[base] = std::make_unique<unsigned char[]>(static_cast<std::size_t>(bytes));
    m_calls.push_back({"reserve", base, bytes});
    return std::make_unique<FakeMemoryBlock>(*this, base);
}

std::optional<ReadBacks> FakeMemoryServices::readBacks(const std::string& group) {
    m_readBackGroups.push_back(group);
    return m_readBacks;
}

std::unique_ptr<KernelReclaim> FakeMemoryServices::kernelReclaim() {
    note("kernelReclaim");
    if (!m_reclaim)
        return nullptr;
    // Each call starts a new fake from a copy of the script, so its cache, pages and bytes asked
    // start afresh; the status and request list are shared, so freed pages show in
    // globalMemoryStatus.
    return std::make_unique<FakeKernelReclaim>(*m_reclaim, m_status, m_reclaimRequests);
}

bool FakeMemoryServices::commit(std::uintptr_t address) {
    note("commit");
    m_calls.push_back({"commit", address, m_blocks[address]});
    return !m_failCommit;
}

void FakeMemoryServices::write(std::uintptr_t address, std::int64_t offset, const void* source,
                               std::size_t length) {
    // The copy is recorded even for an unbacked block, where no bytes move.
    m_copies.push_back({address + static_cast<std::uintptr_t>(offset), length});
    if (auto it = m_storage.find(address); it != m_storage.end())
        std::memcpy(it->second.get() + offset, source, length);
}

void FakeMemoryServices::release(std::uintptr_t address) {
    note("release");
    m_calls.push_back({"release", address, m_blocks[address]});
    // A backed block's contents are kept in m_lastReleased before its storage is freed.
    if (auto it = m_storage.find(address); it != m_storage.end()) {
        const auto* bytes = it->second.get();
        m_lastReleased.assign(bytes, bytes + m_blocks[address]);
        m_storage.erase(it);
    }
    m_blocks.erase(address);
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

void FakeOsInfo::prepareDesktop() {
    if (m_journal)
        m_journal->push_back("PrepareDesktop");
}

// The plain pointers are taken before ownership moves into m_platform; after take() they stay
// usable only while the Platform taken is alive.
FakePlatform::FakePlatform() : journal(std::make_shared<CallJournal>()) {
    auto fakeMemory = std::make_unique<FakeMemoryServices>(journal);
    auto fakeLock = std::make_unique<FakeInstanceLock>(journal);
    auto fakeOs = std::make_unique<FakeOsInfo>(journal);
    auto fakeHolders = std::make_unique<FakeMemoryHolders>();
    auto fakeGuards = std::make_unique<FakeOomGuards>();
    auto fakeKills = std::make_unique<FakeOomKills>();
    memory = fakeMemory.get();
    instance = fakeLock.get();
    os = fakeOs.get();
    holders = fakeHolders.get();
    guards = fakeGuards.get();
    auto fakeShortcut = std::make_unique<FakeGlobalShortcut>();
    shortcut = fakeShortcut.get();
    oomKills = fakeKills.get();
    m_platform = Platform{std::move(fakeMemory),  std::move(fakeLock),   std::move(fakeOs),
                          std::move(fakeHolders), std::move(fakeGuards), std::move(fakeShortcut),
                          std::move(fakeKills)};
}

void FakeGlobalShortcut::bind(QKeyCombination key) {
    m_binds.append(key);
    // Binding no key always turns the shortcut off; any other key gets the answer the test set.
    setState(isNone(key) ? State::Off : m_answer);
}

void FakeGlobalShortcut::pressKey() {
    // Presses reach listeners only while the shortcut is held.
    if (state() == State::Held)
        press();
}

HolderList FakeMemoryHolders::largest(std::size_t count) {
    ++m_looks;
    HolderList list = m_list;
    // The list is trimmed to the count asked; a shorter list is returned whole.
    if (list.largest.size() > count)
        list.largest.resize(count);
    return list;
}

std::optional<OomKillCount> FakeOomKills::count() {
    ++m_reads;
    return m_count;
}

bool FakeOomKills::watchReports(std::function<void(const std::string& group)> killed) {
    // Without reports available no callback is kept, so report() later returns false.
    if (!m_available)
        return false;
    m_killed = std::move(killed);
    return true;
}

bool FakeOomKills::report(const std::string& group) {
    if (!m_killed)
        return false;
    m_killed(group);
    return true;
}

// Meant to be called once: it leaves m_platform moved from.
Platform FakePlatform::take() {
    return std::move(m_platform);
}

} // namespace tavlin
