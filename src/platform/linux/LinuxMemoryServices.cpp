#include "LinuxMemoryServices.h"

#include "CgroupParser.h"
#include "MemInfoParser.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

// The user part of the address space, in bytes: the kernel's TASK_SIZE for a 64-bit
// process with the usual kernel configuration. Programs that ask for more (hints above the
// default limit with 5-level paging or 52-bit addresses) are rare; Tavlin does not.
#if defined(__x86_64__)
// 4-level paging: 47 bits, less the one guard page the kernel keeps below the top.
constexpr std::int64_t kUserAddressSpace = (std::int64_t{1} << 47) - 4096;
#elif defined(__aarch64__)
// 48-bit virtual addresses, the configuration of the common distribution kernels.
constexpr std::int64_t kUserAddressSpace = std::int64_t{1} << 48;
#elif UINTPTR_MAX > 0xffffffffu
// Other 64-bit architectures (ppc64, riscv64 with Sv48, s390x …) give at least 128 TiB.
constexpr std::int64_t kUserAddressSpace = std::int64_t{1} << 47;
#else
// 32-bit kernels split the 4 GiB address space 3 GiB user / 1 GiB kernel.
constexpr std::int64_t kUserAddressSpace = std::int64_t{3} << 30;
#endif

// Kernel files that the report reads are a few KiB; anything far larger is not one of them.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;

// The whole content of a small file, or nothing when it cannot be opened or read.
std::optional<std::string> readTextFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || text.size() + static_cast<std::size_t>(got) > kMaxFileBytes) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// Figures of one memory cgroup, bytes.
struct CgroupFigures {
    std::int64_t limit = 0;
    std::int64_t usage = 0;
    std::int64_t inactiveFile = 0;
    // Swap the group may use and uses; absent when the kernel keeps no swap account.
    std::optional<std::int64_t> swapLimit;
    std::optional<std::int64_t> swapUsage;

    // What the group can still get: its limit less what it holds, where inactive file pages
    // count as free because the kernel drops them before it reclaims anything else.
    std::int64_t available() const {
        const std::int64_t held = std::max<std::int64_t>(0, usage - inactiveFile);
        return std::clamp<std::int64_t>(limit - held, 0, limit);
    }
};

std::optional<std::int64_t> readCgroupBytes(const std::string& path) {
    const auto text = readTextFile(path);
    return text ? parseCgroupBytes(*text) : std::nullopt;
}

// One cgroup folder; nothing when its limit, usage or memory.stat cannot be read.
std::optional<CgroupFigures> readCgroupFolder(const std::string& folder,
                                              CgroupLocation::Version version) {
    const bool v2 = version == CgroupLocation::Version::V2;
    const auto limit = readCgroupBytes(folder + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
    const auto usage =
        readCgroupBytes(folder + (v2 ? "/memory.current" : "/memory.usage_in_bytes"));
    const auto stat = readTextFile(folder + "/memory.stat");
    // Version 1 also has a local "inactive_file"; the "total_" figure includes child groups,
    // as the usage does.
    const auto inactive =
        stat ? parseCgroupStatField(*stat, v2 ? "inactive_file" : "total_inactive_file")
             : std::nullopt;
    if (!limit || !usage || !inactive)
        return std::nullopt;

    CgroupFigures figures{*limit, *usage, *inactive, std::nullopt, std::nullopt};
    if (v2) {
        figures.swapLimit = readCgroupBytes(folder + "/memory.swap.max");
        figures.swapUsage = readCgroupBytes(folder + "/memory.swap.current");
    } else {
        // memsw counts memory and swap together.
        const auto memswLimit = readCgroupBytes(folder + "/memory.memsw.limit_in_bytes");
        const auto memswUsage = readCgroupBytes(folder + "/memory.memsw.usage_in_bytes");
        if (memswLimit && memswUsage) {
            figures.swapLimit = std::max<std::int64_t>(0, *memswLimit - *limit);
            figures.swapUsage = std::max<std::int64_t>(0, *memswUsage - *usage);
        }
    }
    if (!figures.swapLimit || !figures.swapUsage)
        figures.swapLimit = figures.swapUsage = std::nullopt;
    return figures;
}

// The cgroup that binds the process most: of the process's memory cgroup and its
// ancestors (a limit on a parent applies to its children too), those whose limit is below
// the machine's memory, the one with the least memory left. Nothing when no such group is
// found, which includes every missing or garbled file.
std::optional<CgroupFigures> readBindingCgroup(const std::string& procRoot,
                                               const std::string& sysRoot,
                                               std::int64_t machineTotal) {
    const auto selfText = readTextFile(procRoot + "/self/cgroup");
    const auto location = selfText ? parseProcSelfCgroup(*selfText) : std::nullopt;
    if (!location)
        return std::nullopt;
    const bool v1 = location->version == CgroupLocation::Version::V1;
    const std::string mount = sysRoot + (v1 ? "/fs/cgroup/memory" : "/fs/cgroup");

    std::optional<CgroupFigures> binding;
    std::string path = location->path;
    for (;;) {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        const auto figures = readCgroupFolder(mount + (path == "/" ? "" : path), location->version);
        if (figures && figures->limit < machineTotal &&
            (!binding || figures->available() < binding->available()))
            binding = figures;
        if (path == "/")
            break;
        path.erase(std::max<std::size_t>(path.rfind('/'), 1));
    }
    return binding;
}

// The whole pages that hold `size` bytes from `address`, as [first, end); nothing when the
// range runs past the top of the address space.
std::optional<std::pair<std::uintptr_t, std::uintptr_t>>
pageSpan(std::uintptr_t address, std::uint64_t size, std::uintptr_t pageMask) {
    if (size > UINTPTR_MAX - address || address + size > UINTPTR_MAX - pageMask)
        return std::nullopt;
    return std::pair{address & ~pageMask, (address + size + pageMask) & ~pageMask};
}

MemoryStatus composeStatus(const MemInfo& machine, const std::optional<CgroupFigures>& cgroup,
                           std::optional<std::int64_t> vmSizeKiB) {
    std::int64_t total = machine.memTotalKiB * 1024;
    std::int64_t available = std::min(machine.memAvailableKiB * 1024, total);
    std::int64_t swapTotal = machine.swapTotalKiB * 1024;
    std::int64_t swapFree = std::min(machine.swapFreeKiB * 1024, swapTotal);
    if (cgroup) {
        total = cgroup->limit;
        // A group cannot get more than the machine still has, whatever its limit allows.
        available = std::min(cgroup->available(), available);
        if (cgroup->swapLimit) {
            const std::int64_t groupSwap = std::min(*cgroup->swapLimit, swapTotal);
            swapFree = std::clamp<std::int64_t>(groupSwap - *cgroup->swapUsage, 0, swapFree);
            swapTotal = groupSwap;
        }
    }

    MemoryStatus status;
    // A group limited to 0 bytes has all of its (no) memory in use.
    status.dwMemoryLoad = total > 0 ? std::llround(100.0 * static_cast<double>(total - available) /
                                                   static_cast<double>(total))
                                    : 100;
    status.dwTotalPhys = total;
    status.dwAvailPhys = available;
    status.dwTotalPageFile = total + swapTotal;
    status.dwAvailPageFile = available + swapFree;
    status.dwTotalVirtual = kUserAddressSpace;
    status.dwAvailVirtual =
        vmSizeKiB ? std::max<std::int64_t>(0, kUserAddressSpace - *vmSizeKiB * 1024) : 0;
    return status;
}

} // namespace

LinuxMemoryServices::LinuxMemoryServices(std::string procRoot, std::string sysRoot)
    : m_procRoot(std::move(procRoot)), m_sysRoot(std::move(sysRoot)) {
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    m_pageSize = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
}

LinuxMemoryServices::~LinuxMemoryServices() {
    for (const auto& [base, bytes] : m_reservations)
        ::munmap(reinterpret_cast<void*>(base), bytes);
}

MemoryStatus LinuxMemoryServices::globalMemoryStatus() {
    const auto meminfoText = readTextFile(m_procRoot + "/meminfo");
    const auto machine = meminfoText ? parseMemInfo(*meminfoText) : std::nullopt;
    if (!machine)
        return {};
    const auto statusText = readTextFile(m_procRoot + "/self/status");
    const auto vmSizeKiB = statusText ? parseVmSizeKiB(*statusText) : std::nullopt;
    const auto cgroup = readBindingCgroup(m_procRoot, m_sysRoot, machine->memTotalKiB * 1024);
    return composeStatus(*machine, cgroup, vmSizeKiB);
}

std::int64_t LinuxMemoryServices::allocationGranularity() {
    return static_cast<std::int64_t>(m_pageSize);
}

bool LinuxMemoryServices::commitFits(const MemoryStatus& status, std::int64_t bytes) {
    const std::int64_t reserve = std::max(256 * kMiB, status.dwTotalPhys / 10);
    return bytes > 0 && bytes <= status.dwAvailPageFile - reserve;
}

std::uintptr_t LinuxMemoryServices::virtualAlloc(std::uintptr_t address, std::int64_t size,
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

bool LinuxMemoryServices::commit(std::uintptr_t pageAddress, std::size_t bytes) {
    if (static_cast<std::uint64_t>(bytes) > INT64_MAX ||
        !commitFits(globalMemoryStatus(), static_cast<std::int64_t>(bytes)))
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

bool LinuxMemoryServices::virtualFree(std::uintptr_t address, std::int64_t size,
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

void LinuxMemoryServices::moveMemory(std::uintptr_t destination, const void* source,
                                     std::size_t length) {
    if (length > 0)
        std::memcpy(reinterpret_cast<void*>(destination), source, length);
}

std::map<std::uintptr_t, std::size_t>::iterator
LinuxMemoryServices::reservationHolding(std::uintptr_t address, std::size_t size) {
    auto it = m_reservations.upper_bound(address);
    if (it == m_reservations.begin() || size == 0)
        return m_reservations.end();
    --it;
    const bool inside = address >= it->first && address - it->first <= it->second &&
                        size <= it->second - (address - it->first);
    return inside ? it : m_reservations.end();
}

} // namespace tavlin
