#include "LinuxMemoryBlock.h"

#include "CommitMargin.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace tavlin {

std::int64_t LinuxMemoryBlock::pageSize() {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? size : 4096;
}

std::unique_ptr<LinuxMemoryBlock>
LinuxMemoryBlock::reserve(std::int64_t bytes, std::function<MemoryStatus()> memoryStatus,
                          std::string procRoot) {
    const std::int64_t page = pageSize();
    if (bytes <= 0 || bytes > INT64_MAX - page)
        return nullptr;
    const auto size = static_cast<std::size_t>((bytes + page - 1) / page * page);
    // PROT_NONE and MAP_NORESERVE: address space only, no memory and no swap promised.
    void* base =
        ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    return std::unique_ptr<LinuxMemoryBlock>(
        new LinuxMemoryBlock(base, size, std::move(memoryStatus), std::move(procRoot)));
}

LinuxMemoryBlock::LinuxMemoryBlock(void* base, std::size_t bytes,
                                   std::function<MemoryStatus()> memoryStatus, std::string procRoot)
    : m_base(base), m_bytes(bytes), m_memoryStatus(std::move(memoryStatus)),
      m_procRoot(std::move(procRoot)) {}

LinuxMemoryBlock::~LinuxMemoryBlock() {
    release();
}

std::uintptr_t LinuxMemoryBlock::address() const {
    return reinterpret_cast<std::uintptr_t>(m_base);
}

bool LinuxMemoryBlock::commit() {
    if (!m_base || !commitFits(m_memoryStatus(), static_cast<std::int64_t>(m_bytes)))
        return false;
    // Should memory still run out while the block is written, the kernel ends Tavlin and no
    // other program. Failure to raise the score only loses that protection.
    m_victim.emplace(m_procRoot);
    if (::mprotect(m_base, m_bytes, PROT_READ | PROT_WRITE) != 0) {
        m_victim.reset();
        return false;
    }
#ifdef MADV_HUGEPAGE
    // Only a hint: huge pages make writing a large block cheaper. Kernels without
    // transparent huge pages refuse it, which changes nothing else.
    ::madvise(m_base, m_bytes, MADV_HUGEPAGE);
#endif
    return true;
}

void LinuxMemoryBlock::write(std::int64_t offset, const void* source, std::size_t length) {
    if (length > 0)
        std::memcpy(static_cast<char*>(m_base) + offset, source, length);
}

void LinuxMemoryBlock::release() {
    if (!m_base)
        return;
    ::munmap(m_base, m_bytes);
    m_base = nullptr;
    m_victim.reset();
}

} // namespace tavlin
