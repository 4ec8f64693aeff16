/*
 * Implements the Windows memory services on the Win32 memory calls. reserveBlock() reserves
 * address space and returns a WindowsMemoryBlock that holds a reference to these services, so the
 * services must outlive every block. The block's commit() first asks globalMemoryStatus() and
 * commitFits() whether the page-rounded size fits, then lets VirtualAlloc commit it. Its release()
 * or destructor returns the pages and the reservation. readBacks() turns the PDH count of pages
 * input into bytes using the system page size.
 */
#include "WindowsMemoryServices.h"

#include "CommitMargin.h"
#include "PdhRawCounter.h"
#include "WindowsMemoryFigures.h"

#include <cstring>
#include <limits>

#include <windows.h>

namespace tavlin {

namespace {

// Read-write and not cached: the block is written once and never read back.
constexpr DWORD kProtection = PAGE_READWRITE | PAGE_NOCACHE;

// The system's page size in bytes.
std::int64_t pageBytes() {
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return info.dwPageSize > 0 ? info.dwPageSize : 4096;
}

// The bytes of the whole pages that `size` bytes take; Windows commits whole pages. Stops at
// the largest signed value, which no margin lets through.
std::int64_t pageSpanBytes(std::int64_t size) {
    // Rounds up to a whole number of pages: with 4096-byte pages, 5000 bytes give (5000 + 4095) /
    // 4096 = 2 pages, 8192 bytes. The size comes from reserveBlock(), which refuses zero and
    // negatives, so the unsigned sum cannot wrap.
    const auto page = static_cast<std::uint64_t>(pageBytes());
    const std::uint64_t span = (static_cast<std::uint64_t>(size) + page - 1) / page * page;
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(span < largest ? span : largest);
}

class WindowsMemoryBlock final : public MemoryBlock {
public:
    WindowsMemoryBlock(void* base, std::int64_t bytes, WindowsMemoryServices& services)
        : m_base(base), m_bytes(bytes), m_services(services) {}
    ~WindowsMemoryBlock() override { release(); }

    std::uintptr_t address() const override { return reinterpret_cast<std::uintptr_t>(m_base); }

    bool commit() override {
        // The check uses whole pages, since Windows charges commits by the page; a block already
        // released has a null base and refuses to commit.
        if (!m_base || !commitFits(m_services.globalMemoryStatus(), pageSpanBytes(m_bytes)))
            return false;
        m_committed = ::VirtualAlloc(m_base, static_cast<SIZE_T>(m_bytes), MEM_COMMIT,
                                     kProtection) != nullptr;
        return m_committed;
    }

    void write(std::int64_t offset, const void* source, std::size_t length) override {
        // As RtlMoveMemory copies.
        if (length > 0)
            std::memmove(static_cast<char*>(m_base) + offset, source, length);
    }

    void release() override {
        if (!m_base)
            return;
        // Decommits only what was committed, then releases the whole reservation (MEM_RELEASE
        // takes size 0); clearing the base makes a second release, and the destructor after it, do
        // nothing.
        if (m_committed)
            ::VirtualFree(m_base, static_cast<SIZE_T>(m_bytes), MEM_DECOMMIT);
        ::VirtualFree(m_base, 0, MEM_RELEASE);
        m_base = nullptr;
        m_committed = false;
    }

private:
    void* m_base;
    std::int64_t m_bytes;
    WindowsMemoryServices& m_services;
    bool m_committed = false;
};

} // namespace

// Defaulted here, where PdhRawCounter is a complete type, because the unique_ptr member cannot be
// destroyed where the class is only declared.
WindowsMemoryServices::WindowsMemoryServices() = default;
WindowsMemoryServices::~WindowsMemoryServices() = default;

MemoryStatus WindowsMemoryServices::globalMemoryStatus() {
    MEMORYSTATUSEX report{};
    report.dwLength = sizeof report;
    if (!::GlobalMemoryStatusEx(&report))
        return {};
    return toMemoryStatus({report.dwMemoryLoad, report.ullTotalPhys, report.ullAvailPhys,
                           report.ullTotalPageFile, report.ullAvailPageFile, report.ullTotalVirtual,
                           report.ullAvailVirtual});
}

std::int64_t WindowsMemoryServices::allocationGranularity() {
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return info.dwAllocationGranularity > 0 ? info.dwAllocationGranularity : 65536;
}

std::unique_ptr<MemoryBlock> WindowsMemoryServices::reserveBlock(std::int64_t bytes) {
    // Refuses zero or negative sizes, and on 32-bit builds any size that SIZE_T cannot hold.
    if (bytes <= 0 || static_cast<std::uint64_t>(bytes) > std::numeric_limits<SIZE_T>::max())
        return nullptr;
    void* base = ::VirtualAlloc(nullptr, static_cast<SIZE_T>(bytes), MEM_RESERVE, kProtection);
    if (!base)
        return nullptr;
    return std::make_unique<WindowsMemoryBlock>(base, bytes, *this);
}

std::optional<ReadBacks> WindowsMemoryServices::readBacks(const std::string& group) {
    if (!group.empty())
        return std::nullopt;
    // Opened only when a run has ended: PDH loads the system's counter providers, which a
    // Tavlin that only watches never needs.
    if (!m_pagesInput)
        m_pagesInput = std::make_unique<PdhRawCounter>(PagesInputCounter);
    const std::optional<std::int64_t> pages = m_pagesInput->read();
    const std::int64_t page = pageBytes();
    // The product must fit int64_t: with 4096-byte pages, counts above about 2.25e15 pages are
    // refused rather than wrapped, while 1000 pages give 4,096,000 bytes.
    if (!pages || *pages > std::numeric_limits<std::int64_t>::max() / page)
        return std::nullopt;
    ReadBacks counters;
    counters.unsplit = *pages * page;
    return counters;
}

} // namespace tavlin
