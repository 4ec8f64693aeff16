// The memory cgroup files: /proc/self/cgroup and the limit, usage and memory.stat files of the
// group and its parent, in both versions. Any text must parse without harm, and whatever a
// group's files say, the report stays within the machine's figures.
#include "CgroupParser.h"
#include "FuzzProcTree.h"
#include "LinuxMemoryServices.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::int64_t kKiB = 1024;

// A 16 GiB machine with 5 GiB available and 3 of its 4 GiB of swap free.
constexpr const char* kMeminfo = "MemTotal:       16777216 kB\n"
                                 "MemFree:         2097152 kB\n"
                                 "MemAvailable:    5242880 kB\n"
                                 "SwapTotal:       4194304 kB\n"
                                 "SwapFree:        3145728 kB\n";
// The machine's figures in bytes: each meminfo value in kB times 1024, so 16777216 kB is 16 GiB.
// The report is checked against these, since a group's files must never lift it past what the
// machine has.
constexpr std::int64_t kMachineTotal = 16777216 * kKiB;
constexpr std::int64_t kMachineAvailable = 5242880 * kKiB;
constexpr std::int64_t kMachineSwap = 4194304 * kKiB;
constexpr std::int64_t kMachineSwapFree = 3145728 * kKiB;

// The version 2 and version 1 file names of a group, in the same order: limit, usage, memory.stat,
// then the two swap files.
constexpr std::array<const char*, 5> kV2Files = {"memory.max", "memory.current", "memory.stat",
                                                 "memory.swap.max", "memory.swap.current"};
constexpr std::array<const char*, 5> kV1Files = {"memory.limit_in_bytes", "memory.usage_in_bytes",
                                                 "memory.stat", "memory.memsw.limit_in_bytes",
                                                 "memory.memsw.usage_in_bytes"};

// Runs each parser on raw text and traps on a broken rule. A parsed cgroup location has a
// non-empty path starting with '/'. Byte counts and the stat fields are never negative.
void checkPureParsers(const std::string& text) {
    if (const auto location = tavlin::parseProcSelfCgroup(text);
        location && (location->path.empty() || location->path.front() != '/'))
        __builtin_trap();
    if (const auto bytes = tavlin::parseCgroupBytes(text); bytes && *bytes < 0)
        __builtin_trap();
    // The plain key and its total_ form are both looked up.
    for (const char* key : {"inactive_file", "total_inactive_file"}) {
        if (const auto value = tavlin::parseCgroupStatField(text, key); value && *value < 0)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Kept for the whole fuzzing process, so meminfo and statm are written only once. Each input
    // rewrites only the cgroup files.
    static const tavlin::fuzz::ProcTree tree;
    static const bool prepared = [] {
        tree.write("proc/meminfo", kMeminfo);
        tree.write("proc/self/statm", "262144 27500 5120 100 0 75000 0\n");
        return true;
    }();
    (void)prepared;

    // The group and its parent, each file present with fuzzed text or absent.
    const bool v1 = input.ConsumeBool();
    // Clears the previous input's group files, so a file this input leaves absent is really
    // absent.
    tree.remove("sys");
    // Both lines put the process in /app: version 1 as hierarchy:controller:path, version 2 as
    // 0::path.
    tree.write("proc/self/cgroup", v1 ? "4:memory:/app\n" : "0::/app\n");
    const std::string mount = v1 ? "sys/fs/cgroup/memory" : "sys/fs/cgroup";
    // The group ("/app/") and then its parent ("/") under the mount.
    for (const char* folder : {"/app/", "/"}) {
        for (const char* file : v1 ? kV1Files : kV2Files) {
            // One fuzzed flag per file decides whether it exists, so layouts with any mix of
            // missing files get tried.
            if (!input.ConsumeBool())
                continue;
            const std::string text = input.ConsumeRandomLengthString(256);
            checkPureParsers(text);
            tree.write(mount + folder + file, text);
        }
    }
    // Leftover bytes go only to the pure parsers.
    checkPureParsers(input.ConsumeRemainingBytesAsString());

    tavlin::LinuxMemoryServices services(tree.proc(), tree.sys());
    const tavlin::MemoryStatus status = services.globalMemoryStatus();
    // The check treats the page-file figures as physical plus swap. With no limits this gives 20
    // GiB − 16 GiB = 4 GiB of swap.
    const std::int64_t swapTotal = status.dwTotalPageFile - status.dwTotalPhys;
    const std::int64_t swapFree = status.dwAvailPageFile - status.dwAvailPhys;
    // Load stays within 0..100, available stays within total, and no figure exceeds the machine's
    // meminfo values.
    if (status.dwMemoryLoad < 0 || status.dwMemoryLoad > 100 || status.dwTotalPhys < 0 ||
        status.dwTotalPhys > kMachineTotal || status.dwAvailPhys < 0 ||
        status.dwAvailPhys > status.dwTotalPhys || status.dwAvailPhys > kMachineAvailable ||
        swapTotal < 0 || swapTotal > kMachineSwap || swapFree < 0 || swapFree > swapTotal ||
        swapFree > kMachineSwapFree)
        __builtin_trap();
    return 0;
}
