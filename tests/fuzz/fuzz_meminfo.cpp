// /proc/meminfo and /proc/self/statm come from the kernel, but a proc root can point at any
// folder: any text must parse without harm, and whatever parses must give a sound report.
#include "FuzzProcTree.h"
#include "LinuxMemoryServices.h"
#include "MemInfoParser.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int64_t kMaxKiB = std::numeric_limits<std::int64_t>::max() / 1024;

bool inRange(std::int64_t kib) {
    return kib >= 0 && kib <= kMaxKiB;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto info = tavlin::parseMemInfo(text);
    if (info &&
        (info->memTotalKiB <= 0 || !inRange(info->memTotalKiB) || !inRange(info->memAvailableKiB) ||
         !inRange(info->swapTotalKiB) || !inRange(info->swapFreeKiB)))
        __builtin_trap();
    if (const auto pages = tavlin::parseStatmSizePages(text); pages && *pages < 0)
        __builtin_trap();

    // The same text as both files of a proc tree without a cgroup: the whole report.
    static const tavlin::fuzz::ProcTree tree;
    tree.write("proc/meminfo", text);
    tree.write("proc/self/statm", text);
    tavlin::LinuxMemoryServices services(tree.proc(), tree.sys());
    const tavlin::MemoryStatus status = services.globalMemoryStatus();
    if (!info) {
        // Nothing that can be trusted: the all-zero report.
        if (!(status == tavlin::MemoryStatus{}))
            __builtin_trap();
        return 0;
    }
    if (status.dwMemoryLoad < 0 || status.dwMemoryLoad > 100 || status.dwTotalPhys <= 0 ||
        status.dwAvailPhys < 0 || status.dwAvailPhys > status.dwTotalPhys ||
        status.dwTotalPageFile < status.dwTotalPhys ||
        status.dwAvailPageFile < status.dwAvailPhys ||
        status.dwAvailPageFile > status.dwTotalPageFile || status.dwAvailVirtual < 0 ||
        status.dwAvailVirtual > status.dwTotalVirtual)
        __builtin_trap();
    return 0;
}
