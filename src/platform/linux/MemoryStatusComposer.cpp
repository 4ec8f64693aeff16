#include "MemoryStatusComposer.h"

#include <cmath>
#include <limits>

namespace tavlin {

namespace {

// The user part of the address space, in bytes. Programs that ask for more (hints above the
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

// KiB as meminfo gives them, in bytes; the parser keeps them below 2^63 / 1024.
std::int64_t bytes(std::int64_t kib) {
    return kib * 1024;
}

// Memory plus swap. Each figure fits a signed 64-bit byte count, but a meminfo that claims more
// than any machine has could make their sum overflow; it stops at the largest value instead.
std::int64_t memoryPlusSwap(std::int64_t memory, std::int64_t swap) {
    std::int64_t sum = 0;
    return __builtin_add_overflow(memory, swap, &sum) ? std::numeric_limits<std::int64_t>::max()
                                                      : sum;
}

} // namespace

std::int64_t userAddressSpaceBytes() {
    return kUserAddressSpace;
}

MemoryStatus composeMemoryStatus(const MemInfo& machine, const std::optional<CgroupFigures>& cgroup,
                                 std::optional<std::int64_t> mappedBytes) {
    std::int64_t total = bytes(machine.memTotalKiB);
    std::int64_t available = std::min(bytes(machine.memAvailableKiB), total);
    std::int64_t swapTotal = bytes(machine.swapTotalKiB);
    std::int64_t swapFree = std::min(bytes(machine.swapFreeKiB), swapTotal);
    if (cgroup) {
        total = std::max<std::int64_t>(cgroup->limit, 0);
        // A group cannot get more than the machine still has, whatever its limit allows.
        available = std::min(cgroup->available(), available);
        if (cgroup->swapLimit && cgroup->swapUsage) {
            const std::int64_t groupSwap =
                std::clamp<std::int64_t>(*cgroup->swapLimit, 0, swapTotal);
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
    status.dwTotalPageFile = memoryPlusSwap(total, swapTotal);
    status.dwAvailPageFile = memoryPlusSwap(available, swapFree);
    status.dwTotalVirtual = kUserAddressSpace;
    status.dwAvailVirtual = mappedBytes ? std::clamp<std::int64_t>(kUserAddressSpace - *mappedBytes,
                                                                   0, kUserAddressSpace)
                                        : 0;
    return status;
}

} // namespace tavlin
