#pragma once

#include "MemoryServices.h"

#include <memory>

namespace tavlin {

class PdhRawCounter;

/// Memory services on Windows: the memory report from GlobalMemoryStatusEx, the allocation
/// granularity from GetSystemInfo, and blocks on VirtualAlloc / VirtualFree: reserved with
/// MEM_RESERVE, committed read-write and uncached with MEM_COMMIT, decommitted and released
/// at the end. A commit that would take the system's available commit below the reserve of
/// commitFits() is refused before Windows sees it.
///
/// What was read back comes from the performance counter PagesInputCounter: the pages read
/// from disk to resolve hard faults, from the page file and from mapped files (programs'
/// images included) alike. It counts pages, which the page size turns into bytes; "Page
/// Reads/sec" beside it counts read operations of one or more pages each, which no size turns
/// into bytes. Windows does not tell the page file's part from the files', so the figure is
/// the total alone (ReadBacks::unsplit).
///
/// Nothing throws. A failed memory report gives an all-zero status (and every commit is then
/// refused). The only state is the counter's query, opened at the first readBacks() and kept:
/// readBacks() is for one thread at a time, the rest for any thread.
class WindowsMemoryServices final : public MemoryServices {
public:
    /// The English path of the counter of the pages read back, which PDH names in every
    /// language of Windows.
    static constexpr const wchar_t* PagesInputCounter = L"\\Memory\\Pages Input/sec";

    WindowsMemoryServices();
    ~WindowsMemoryServices() override;

    MemoryStatus globalMemoryStatus() override;
    /// dwAllocationGranularity: the unit in which Windows places reservations (64 KiB).
    std::int64_t allocationGranularity() override;
    std::unique_ptr<MemoryBlock> reserveBlock(std::int64_t bytes) override;
    /// The whole machine's pages read back since its start, in bytes, as a total alone; nothing
    /// for a group (Windows has none), where the counter is missing (Wine) or cannot be read.
    std::optional<ReadBacks> readBacks(const std::string& group) override;

private:
    std::unique_ptr<PdhRawCounter> m_pagesInput; ///< made at the first readBacks()
};

} // namespace tavlin
