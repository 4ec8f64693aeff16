#pragma once

#include "FakeKernelReclaim.h"
#include "Platform.h"

#include <QList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavlin {

/// Shared journal of the calls that the fake services receive, in order, so that tests
/// can check the order of start-up steps and of memory operations.
using CallJournal = std::vector<std::string>;

/// Scriptable memory services. Blocks are backed by real memory unless setBacked(false), so
/// that tests can read what a run wrote. A block may be used from another thread while the
/// test's thread waits for it, as the program does.
class FakeMemoryServices final : public MemoryServices {
public:
    explicit FakeMemoryServices(std::shared_ptr<CallJournal> journal = {});
    ~FakeMemoryServices() override;

    void setStatus(const MemoryStatus& status) { m_status = status; }
    void setGranularity(std::int64_t bytes) { m_granularity = bytes; }
    void setFailReserve(bool fail) { m_failReserve = fail; }
    void setFailCommit(bool fail) { m_failCommit = fail; }
    /// Unbacked blocks get made-up addresses and writes into them are only recorded.
    void setBacked(bool backed) { m_backed = backed; }
    /// kernelReclaim() offers a FakeKernelReclaim that follows `script`, over the status that
    /// globalMemoryStatus() reports; none without one.
    void setKernelReclaim(std::optional<FakeReclaimScript> script) {
        m_reclaim = std::move(script);
    }
    /// What readBacks() answers from now on; nothing by default.
    void setReadBacks(std::optional<ReadBacks> counters) { m_readBacks = counters; }
    /// The groups readBacks() was asked about, in order ("" for the machine).
    const std::vector<std::string>& readBackGroups() const { return m_readBackGroups; }
    /// The bytes of each chunk asked of the offered reclaims, in order.
    const std::vector<std::int64_t>& reclaimRequests() const { return m_reclaimRequests; }

    /// One write into a block: its address there and its length.
    struct Copy {
        std::uintptr_t destination;
        std::size_t length;
    };
    const std::vector<Copy>& copies() const { return m_copies; }
    /// One reservation, commit or release of a block, in order.
    struct Call {
        std::string what;       ///< "reserve", "commit" or "release"
        std::uintptr_t address; ///< the block's; 0 for a refused reservation
        std::int64_t size;      ///< the block's bytes
    };
    const std::vector<Call>& memoryCalls() const { return m_calls; }
    /// The bytes of the last backed block that was released, so that tests can read what a
    /// completed run wrote; empty before any release.
    const std::vector<unsigned char>& lastReleasedBytes() const { return m_lastReleased; }
    /// Blocks reserved and not yet released, address to size in bytes.
    const std::map<std::uintptr_t, std::int64_t>& liveBlocks() const { return m_blocks; }
    /// The bytes of a live backed block, for checking what was written.
    const unsigned char* blockBytes(std::uintptr_t address) const;
    int statusCalls() const { return m_statusCalls; }

    MemoryStatus globalMemoryStatus() override;
    std::int64_t allocationGranularity() override;
    std::unique_ptr<MemoryBlock> reserveBlock(std::int64_t bytes) override;
    std::unique_ptr<KernelReclaim> kernelReclaim() override;
    std::optional<ReadBacks> readBacks(const std::string& group) override;

private:
    friend class FakeMemoryBlock;
    void note(const std::string& call);
    bool commit(std::uintptr_t address);
    void write(std::uintptr_t address, std::int64_t offset, const void* source, std::size_t length);
    void release(std::uintptr_t address);

    std::shared_ptr<CallJournal> m_journal;
    MemoryStatus m_status;
    std::int64_t m_granularity = 65536;
    bool m_failReserve = false;
    bool m_failCommit = false;
    bool m_backed = true;
    int m_statusCalls = 0;
    std::uintptr_t m_nextAddress = 0x10000000;
    std::map<std::uintptr_t, std::int64_t> m_blocks;
    std::map<std::uintptr_t, std::unique_ptr<unsigned char[]>> m_storage;
    std::vector<Copy> m_copies;
    std::vector<Call> m_calls;
    std::vector<unsigned char> m_lastReleased;
    std::optional<FakeReclaimScript> m_reclaim;
    std::vector<std::int64_t> m_reclaimRequests;
    std::optional<ReadBacks> m_readBacks;
    std::vector<std::string> m_readBackGroups;
};

class FakeInstanceLock final : public InstanceLock {
public:
    explicit FakeInstanceLock(std::shared_ptr<CallJournal> journal = {});
    /// When true, tryAcquire reports that another instance runs.
    void setOtherInstance(bool running) { m_other = running; }
    bool tryAcquire() override;

private:
    std::shared_ptr<CallJournal> m_journal;
    bool m_other = false;
};

class FakeOsInfo final : public OsInfo {
public:
    explicit FakeOsInfo(std::shared_ptr<CallJournal> journal = {});
    void setVersion(OsVersion v) { m_version = v; }
    OsVersion version() override;
    void prepareDesktop() override;

private:
    std::shared_ptr<CallJournal> m_journal;
    OsVersion m_version{6, 1};
};

/// Holders that a test sets; each look is counted.
class FakeMemoryHolders final : public MemoryHolders {
public:
    void setList(HolderList list) { m_list = std::move(list); }
    int looks() const { return m_looks; }
    HolderList largest(std::size_t count) override;

private:
    HolderList m_list;
    int m_looks = 0;
};

/// Out-of-memory guards that a test sets; each look is counted.
class FakeOomGuards final : public OomGuards {
public:
    void setGuards(const OomGuardSet& guards) { m_guards = guards; }
    int looks() const { return m_looks; }
    OomGuardSet look() override {
        ++m_looks;
        return m_guards;
    }

private:
    OomGuardSet m_guards;
    int m_looks = 0;
};

/// A global shortcut whose desktop answers as a test sets: each bind of a combination ends in
/// answer() (Held unless set). The binds are recorded, and press() plays the user's key.
class FakeGlobalShortcut final : public GlobalShortcut {
public:
    void setAnswer(State answer) { m_answer = answer; }
    State answer() const { return m_answer; }
    void bind(QKeyCombination key) override;
    /// The user pressed the combination; nothing happens unless it is held.
    void pressKey();
    const QList<QKeyCombination>& binds() const { return m_binds; }

private:
    State m_answer = State::Held;
    QList<QKeyCombination> m_binds;
};

/// A counter of kills and a guard's reports that a test scripts.
class FakeOomKills final : public OomKills {
public:
    /// What count() answers from now on; nothing by default.
    void setCount(std::optional<OomKillCount> count) { m_count = std::move(count); }
    /// Whether watchReports() says that it listens.
    void setReportsAvailable(bool available) { m_available = available; }
    /// A guard's report of the group `group`, handed to the one watching; false when no one is.
    bool report(const std::string& group);
    int reads() const { return m_reads; }

    std::optional<OomKillCount> count() override;
    bool watchReports(std::function<void(const std::string& group)> killed) override;

private:
    std::optional<OomKillCount> m_count;
    bool m_available = true;
    int m_reads = 0;
    std::function<void(const std::string& group)> m_killed;
};

/// A whole fake platform whose parts share one journal. The raw pointers stay valid for
/// as long as the Platform that platform() hands out lives.
struct FakePlatform {
    FakePlatform();
    std::shared_ptr<CallJournal> journal;
    FakeMemoryServices* memory;
    FakeInstanceLock* instance;
    FakeOsInfo* os;
    FakeMemoryHolders* holders;
    FakeOomGuards* guards; ///< none by default
    FakeGlobalShortcut* shortcut;
    FakeOomKills* oomKills;
    /// Hands out the owning Platform; call once.
    Platform take();

private:
    Platform m_platform;
};

} // namespace tavlin
