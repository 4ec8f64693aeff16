#include "LinuxVirtualMemory.h"

#include "MemoryServices.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

// The whole pages that hold `size` bytes from `address`, as [first, end); nothing when the
// range runs past the top of the address space.
std::optional<std::pair<std::uintptr_t, std::uintptr_t>>
pageSpan(std::uintptr_t address, std::uint64_t size, std::uintptr_t pageMask) {
    if (size > UINTPTR_MAX - address || address + size > UINTPTR_MAX - pageMask)
        return std::nullopt;
    return std::pair{address & ~pageMask, (address + size + pageMask) & ~pageMask};
}

} // namespace

LinuxVirtualMemory::LinuxVirtualMemory(std::function<MemoryStatus()> memoryStatus)
    : m_memoryStatus(std::move(memoryStatus)) {
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    m_pageSize = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
}

LinuxVirtualMemory::~LinuxVirtualMemory() {
    for (const auto& [base, bytes] : m_reservations)
        ::munmap(reinterpret_cast<void*>(base), bytes);
}

bool LinuxVirtualMemory::commitFits(const MemoryStatus& status, std::int64_t bytes) {
    const std::int64_t reserve = std::max(256 * kMiB, status.dwTotalPhys / 10);
    return bytes > 0 && bytes <= status.dwAvailPageFile - reserve;
}

std::uintptr_t LinuxVirtualMemory::virtualAlloc(std::uintptr_t address, std::int64_t size,
                                                std::uint32_t allocationType,
                                                std::uint32_t protect) {
    // Only read-write blocks exist here; unknown allocation types are refused rather than
    // half done.
    if ((protect & ~Mem::PageNoCache) != Mem::PageReadWrite ||
        (allocationType & ~(Mem::Reserve | Mem::Commit)) != 0 || allocationType == 0)
        return 0;
    const auto span = size > 0 ? pageSpan(address, static_cast<std::uint64_t>(size), m_pageSize - 1)
                               : std::nullopt;
    if (!span)
        return 0;
    const auto [first, end] = *span;

    if (allocationType & Mem::Reserve) {
        // A block at an address of the caller's choice is not supported.
        if (address != 0)
            return 0;
        const std::size_t bytes = end - first;
        // PROT_NONE and MAP_NORESERVE: address space only, no memory and no swap promised.
        void* block =
            ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (block == MAP_FAILED)
            return 0;
        const auto base = reinterpret_cast<std::uintptr_t>(block);
        m_reservations[base] = bytes;
        if ((allocationType & Mem::Commit) && !commit(base, bytes)) {
            ::munmap(block, bytes);
            m_reservations.erase(base);
            return 0;
        }
        return base;
    }

    // Commit of pages inside an existing reservation; like Windows, the result is the start
    // of the first page.
    if (reservationHolding(first, end - first) == m_reservations.end())
        return 0;
    return commit(first, end - first) ? first : 0;
}

bool LinuxVirtualMemory::commit(std::uintptr_t pageAddress, std::size_t bytes) {
    if (static_cast<std::uint64_t>(bytes) > INT64_MAX ||
        !commitFits(m_memoryStatus(), static_cast<std::int64_t>(bytes)))
        return false;
    void* block = reinterpret_cast<void*>(pageAddress);
    if (::mprotect(block, bytes, PROT_READ | PROT_WRITE) != 0)
        return false;
#ifdef MADV_HUGEPAGE
    // Only a hint: huge pages make writing a large block cheaper. Kernels without
    // transparent huge pages refuse it, which changes nothing else.
    ::madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return true;
}

bool LinuxVirtualMemory::virtualFree(std::uintptr_t address, std::int64_t size,
                                     std::uint32_t freeType) {
    if (freeType == Mem::Release) {
        // The whole reservation goes, whatever size is given (callers pass 0, as Windows wants).
        const auto it = m_reservations.find(address);
        if (it == m_reservations.end() || ::munmap(reinterpret_cast<void*>(it->first), it->second))
            return false;
        m_reservations.erase(it);
        return true;
    }
    if (freeType != Mem::Decommit || size < 0)
        return false;

    std::optional<std::pair<std::uintptr_t, std::uintptr_t>> span;
    if (size == 0) {
        // As on Windows: size 0 at a reservation's base decommits the whole reservation.
        const auto it = m_reservations.find(address);
        if (it == m_reservations.end())
            return false;
        span = std::pair{it->first, it->first + it->second};
    } else {
        span = pageSpan(address, static_cast<std::uint64_t>(size), m_pageSize - 1);
    }
    if (!span)
        return false;
    const auto [first, end] = *span;
    if (reservationHolding(first, end - first) == m_reservations.end())
        return false;
    // MADV_DONTNEED drops the pages (a later commit reads zeros); PROT_NONE makes the range
    // inaccessible again, as a decommitted range is on Windows.
    void* range = reinterpret_cast<void*>(first);
    return ::madvise(range, end - first, MADV_DONTNEED) == 0 &&
           ::mprotect(range, end - first, PROT_NONE) == 0;
}

void LinuxVirtualMemory::moveMemory(std::uintptr_t destination, const void* source,
                                    std::size_t length) {
    if (length > 0)
        std::memcpy(reinterpret_cast<void*>(destination), source, length);
}

std::map<std::uintptr_t, std::size_t>::iterator
LinuxVirtualMemory::reservationHolding(std::uintptr_t address, std::size_t size) {
    auto it = m_reservations.upper_bound(address);
    if (it == m_reservations.begin() || size == 0)
        return m_reservations.end();
    --it;
    const bool inside = address >= it->first && address - it->first <= it->second &&
                        size <= it->second - (address - it->first);
    return inside ? it : m_reservations.end();
}

} // namespace tavlin
