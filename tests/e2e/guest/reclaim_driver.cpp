// The platform's memory services as the reclaim tests in the guest use them, one command a
// call, printing "key=value" lines of what it did:
//
//   reclaim_driver choose        the group that a run would reclaim from ("group=none": a run
//                                writes a block), and what it holds that can be reclaimed
//   reclaim_driver reclaim <MB>  a kernel reclaim of <MB> there, chunk by chunk, with its times
//   reclaim_driver block <MB>    a run's block of <MB>: reserved, committed, written page by
//                                page and released, with its times
//   reclaim_driver report        the memory report's figures, the pressure among them
//
// Exit status: 0 done, 3 no group to reclaim from, 4 block refused, 2 wrong use.

#include "LinuxMemoryServices.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace tavlin;

namespace {

constexpr std::int64_t MiB = 1024 * 1024;

/// Wall and CPU time (user and system, the kernel's work for this process included) of one
/// piece of work.
class Stopwatch {
public:
    Stopwatch() : m_wall(std::chrono::steady_clock::now()), m_cpu(cpuSeconds()) {}
    void print() const {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count();
        std::printf("wall_ms=%.1f\ncpu_ms=%.1f\n", wall * 1000, (cpuSeconds() - m_cpu) * 1000);
    }

private:
    static double cpuSeconds() {
        struct rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    std::chrono::steady_clock::time_point m_wall;
    double m_cpu;
};

/// The reclaim that a run would use, with its group and what it holds printed; null, with
/// "group=none", when there is none.
std::unique_ptr<KernelReclaim> chosen(LinuxMemoryServices& services) {
    auto reclaim = services.kernelReclaim();
    if (!reclaim) {
        std::printf("group=none\n");
        return nullptr;
    }
    std::printf("group=%s\n", reclaim->group().c_str());
    const auto reclaimable = reclaim->reclaimableBytes();
    std::printf("reclaimable=%lld\n", reclaimable ? (long long)*reclaimable : -1LL);
    return reclaim;
}

int choose(LinuxMemoryServices& services) {
    return chosen(services) ? 0 : 3;
}

int reclaim(LinuxMemoryServices& services, std::int64_t bytes) {
    const auto reclaim = chosen(services);
    if (!reclaim)
        return 3;
    std::printf("chunk=%lld\n", (long long)reclaim->chunkBytes(bytes));
    // The platform's chunks as they come, until the kernel answers otherwise than with 0.
    const std::int64_t chunk = std::max<std::int64_t>(1, reclaim->chunkBytes(bytes));
    std::int64_t completed = 0;
    int chunks = 0;
    int error = 0;
    const Stopwatch watch;
    while (completed < bytes) {
        const std::int64_t now = std::min(chunk, bytes - completed);
        error = reclaim->reclaimChunk(now);
        if (error != 0)
            break;
        completed += now;
        ++chunks;
    }
    watch.print();
    std::printf("chunks=%d\nrequested=%lld\ncompleted=%lld\npartial=%d\nerror=%s\nfreed=%lld\n",
                chunks, (long long)bytes, (long long)completed, error == EAGAIN ? 1 : 0,
                error != 0 && error != EAGAIN ? std::strerror(error) : "none",
                (long long)completed);
    return 0;
}

int block(LinuxMemoryServices& services, std::int64_t bytes) {
    const std::int64_t granule = services.allocationGranularity();
    const Stopwatch watch;
    const auto block = services.reserveBlock(bytes);
    if (!block || !block->commit()) {
        std::printf("block=refused\n");
        return 4;
    }
    // As a run writes it: one granule of "a" after another.
    const std::vector<char> fill(std::size_t(granule), 'a');
    for (std::int64_t offset = 0; offset < bytes; offset += granule)
        block->write(offset, fill.data(), fill.size());
    block->release();
    std::printf("block=written\n");
    watch.print();
    return 0;
}

int report(LinuxMemoryServices& services) {
    const MemoryStatus status = services.globalMemoryStatus();
    std::printf("load=%lld\ntotal=%lld\navailable=%lld\npagefile_available=%lld\n",
                (long long)status.dwMemoryLoad, (long long)status.dwTotalPhys,
                (long long)status.dwAvailPhys, (long long)status.dwAvailPageFile);
    if (status.memoryPressure)
        std::printf("pressure=%.2f\n", *status.memoryPressure);
    else
        std::printf("pressure=none\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Output goes to files and pipes; progress lines must not wait in a buffer.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string command = argc > 1 ? argv[1] : "";
    const std::int64_t megabytes = argc > 2 ? std::strtoll(argv[2], nullptr, 10) : 0;
    LinuxMemoryServices services;
    if (command == "choose" && argc == 2)
        return choose(services);
    if (command == "report" && argc == 2)
        return report(services);
    if (command == "reclaim" && argc == 3 && megabytes > 0)
        return reclaim(services, megabytes * MiB);
    if (command == "block" && argc == 3 && megabytes > 0)
        return block(services, megabytes * MiB);
    std::fprintf(stderr, "usage: %s choose | report | reclaim <MB> | block <MB>\n", argv[0]);
    return 2;
}
