// What one memory report costs beside a bare read of the machine's figures: open, read and
// close /proc/meminfo, then sysinfo(). The report reads the memory pressure as well
// (/proc/pressure/memory, where the kernel has it). Goals: within 2 times the bare read when no
// cgroup limit binds, within 4 times inside a limited group.
//
// "bare_read" and "memory_report/<case>" time each on its own; "paired/<case>" alternates one
// bare read and one report per iteration, in turns, so that both see the same load from
// whatever else the machine does, and reports the median of the per-pair ratios report / bare
// read. The summary at the end prints those ratios.
//
// Cases:
// - no_binding_limit: the real /proc and /sys, as the program reads them.
// - limited_group: the process inside a memory cgroup whose limit binds. Run as root on a
//   machine with a writable cgroup file system, the benchmark makes a child group of its own
//   group with a limit of half the machine's memory, moves itself into it for the measurement,
//   and moves back and removes the group afterwards (also when it ends by a signal it can
//   catch). Otherwise, or when the move is refused (cgroup version 2 lets no process into a
//   group whose parent holds processes and hands out controllers), the figures come from a copy
//   of a fixture tree in memory-backed storage, whose ordinary files are opened at each read;
//   the summary says which.

#include "CgroupParser.h"
#include "LinuxMemoryReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tavlin;

namespace {

/// The reference: what any program that shows the machine's memory does at least.
std::int64_t bareRead() {
    std::array<char, 8192> buffer{};
    std::int64_t total = 0;
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        total = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
    }
    struct sysinfo info {};
    ::sysinfo(&info);
    return total + static_cast<std::int64_t>(info.freeram);
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    out.flush();
    return static_cast<bool>(out);
}

/// A memory cgroup made for the measurement, with the process inside; undone by its end.
class LimitedGroup {
public:
    /// The group with the process inside; null when the machine has no writable memory cgroup
    /// for us or refuses the move.
    static LimitedGroup* enter();
    ~LimitedGroup() { leave(); }
    /// Moves the process back and removes the group; safe to call more than once.
    void leave() {
        if (!m_folder.empty()) {
            writeText(m_home + "/cgroup.procs", std::to_string(::getpid()));
            ::rmdir(m_folder.c_str());
            m_folder.clear();
        }
    }
    const std::string& folder() const { return m_folder; }

private:
    std::string m_home;   ///< the group the process came from
    std::string m_folder; ///< the group made here
};

LimitedGroup* g_group = nullptr;

void leaveOnSignal(int signal) {
    if (g_group)
        g_group->leave();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

LimitedGroup* LimitedGroup::enter() {
    const auto location = parseProcSelfCgroup(readText("/proc/self/cgroup"));
    if (!location || ::geteuid() != 0)
        return nullptr;
    const bool v2 = location->version == CgroupLocation::Version::V2;
    const std::string mount = v2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
    const std::string home = mount + (location->path == "/" ? "" : location->path);
    const std::string folder = home + "/tavlin-bench-" + std::to_string(::getpid());
    if (::mkdir(folder.c_str(), 0755) != 0)
        return nullptr;

    auto* group = new LimitedGroup;
    group->m_home = home;
    group->m_folder = folder;
    struct sysinfo info {};
    ::sysinfo(&info);
    const std::uint64_t half = std::uint64_t(info.totalram) * info.mem_unit / 2;
    const bool limited =
        writeText(folder + (v2 ? "/memory.max" : "/memory.limit_in_bytes"), std::to_string(half));
    g_group = group;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, leaveOnSignal);
    if (!limited || !writeText(folder + "/cgroup.procs", std::to_string(::getpid())) ||
        readText("/proc/self/cgroup").find("/tavlin-bench-") == std::string::npos) {
        group->leave();
        delete group;
        g_group = nullptr;
        return nullptr;
    }
    return group;
}

/// A copy of a fixture tree of a limited version 2 group in memory-backed storage.
class FixtureTree {
public:
    FixtureTree() {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(base) + "/tavlin-bench-XXXXXX";
            if (::mkdtemp(pattern.data())) {
                m_root = pattern;
                break;
            }
        }
        std::error_code error;
        fs::copy(fs::path(TAVLIN_FIXTURES) / "platform" / "cgroup-v2-limited", m_root,
                 fs::copy_options::recursive, error);
        // Machine figures and the address space from the real kernel, kept open as there.
        fs::remove(m_root + "/proc/meminfo", error);
        fs::remove(m_root + "/proc/self/statm", error);
        fs::create_symlink("/proc/meminfo", m_root + "/proc/meminfo", error);
        fs::create_symlink("/proc/self/statm", m_root + "/proc/self/statm", error);
        fs::create_directory(m_root + "/proc/pressure", error);
        fs::create_symlink("/proc/pressure/memory", m_root + "/proc/pressure/memory", error);
    }
    ~FixtureTree() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    std::string proc() const { return m_root + "/proc"; }
    std::string sys() const { return m_root + "/sys"; }

private:
    std::string m_root;
};

/// Where the limited case was measured, for the summary.
std::string g_limitedWhere = "not measured";

/// The report for a case, warmed up: files opened, groups found.
struct Case {
    std::unique_ptr<FixtureTree> tree;
    std::unique_ptr<LinuxMemoryReport> report;
    bool binds = false;
};

Case makeCase(bool limited) {
    Case c;
    if (limited && !g_group) {
        c.tree = std::make_unique<FixtureTree>();
        c.report = std::make_unique<LinuxMemoryReport>(c.tree->proc(), c.tree->sys());
        g_limitedWhere = "a fixture tree (its cgroup files are ordinary files, opened at each "
                         "read: more than a real group costs)";
    } else {
        if (limited)
            g_limitedWhere = "a real memory cgroup (" + g_group->folder() + ")";
        c.report = std::make_unique<LinuxMemoryReport>();
    }
    struct sysinfo info {};
    ::sysinfo(&info);
    const std::int64_t machine = std::int64_t(info.totalram) * info.mem_unit;
    // A report below the machine's memory comes from a group whose limit binds.
    c.binds = c.report->read().dwTotalPhys < machine - machine / 100;
    return c;
}

bool checkCase(benchmark::State& st, const Case& c, bool limited) {
    if (c.binds == limited)
        return true;
    st.SkipWithError(limited ? "no limit binds in the limited case"
                             : "a cgroup limit binds this process: no unbound case here");
    return false;
}

void bare(benchmark::State& st) {
    for (auto _ : st)
        benchmark::DoNotOptimize(bareRead());
}

void report(benchmark::State& st, bool limited) {
    Case c = makeCase(limited);
    if (!checkCase(st, c, limited))
        return;
    for (auto _ : st)
        benchmark::DoNotOptimize(c.report->read());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// One bare read and one report per iteration, in turns; the iteration's time is the
/// report's. Counters: the median ratio and the median times in microseconds.
void paired(benchmark::State& st, bool limited) {
    Case c = makeCase(limited);
    if (!checkCase(st, c, limited))
        return;
    using Clock = std::chrono::steady_clock;
    std::vector<double> reports;
    std::vector<double> bares;
    std::vector<double> ratios;
    bool reportFirst = false;
    for (auto _ : st) {
        double reportTime = 0;
        double bareTime = 0;
        const auto timeReport = [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(c.report->read());
            reportTime = std::chrono::duration<double>(Clock::now() - start).count();
        };
        const auto timeBare = [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(bareRead());
            bareTime = std::chrono::duration<double>(Clock::now() - start).count();
        };
        if (reportFirst) {
            timeReport();
            timeBare();
        } else {
            timeBare();
            timeReport();
        }
        reportFirst = !reportFirst;
        st.SetIterationTime(reportTime);
        reports.push_back(reportTime);
        bares.push_back(bareTime);
        ratios.push_back(reportTime / bareTime);
    }
    st.counters["ratio"] = median(ratios);
    st.counters["report_us"] = median(reports) * 1e6;
    st.counters["bare_us"] = median(bares) * 1e6;
}

/// The console report, plus the counters of the paired runs by name for the summary.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    std::map<std::string, benchmark::UserCounters> counters;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.counters.count("ratio"))
                counters[run.benchmark_name()] = run.counters;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);

    for (const bool limited : {false, true}) {
        const std::string name = limited ? "limited_group" : "no_binding_limit";
        if (limited) {
            // Registered here, run in this order: the unbound case runs before the move.
            benchmark::RegisterBenchmark("enter_limited_group", [](benchmark::State& st) {
                if (!g_group)
                    LimitedGroup::enter();
                for (auto _ : st) {
                }
            })->Iterations(1);
        }
        benchmark::RegisterBenchmark(("memory_report/" + name).c_str(), report, limited)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("paired/" + name).c_str(), paired, limited)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(20000);
        if (!limited)
            benchmark::RegisterBenchmark("bare_read", bare)->Unit(benchmark::kMicrosecond);
    }

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_group) {
        g_group->leave();
        delete g_group;
        g_group = nullptr;
    }

    std::printf("\nmemory report / bare read (median of per-pair ratios; goals 2 and 4)\n");
    for (const char* name : {"no_binding_limit", "limited_group"}) {
        const auto it =
            reporter.counters.find(std::string("paired/") + name + "/iterations:20000/manual_time");
        std::printf("  %-17s", name);
        if (it == reporter.counters.end())
            std::printf("skipped\n");
        else
            std::printf("ratio %.2f  (report %.1f us, bare read %.1f us)\n",
                        double(it->second.at("ratio")), double(it->second.at("report_us")),
                        double(it->second.at("bare_us")));
    }
    std::printf("  limited group measured in %s\n", g_limitedWhere.c_str());
    benchmark::Shutdown();
    return 0;
}
