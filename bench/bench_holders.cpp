// What one look at the largest holders of memory costs. Goal: at most 5 ms for 400 processes.
//
// Cases; the first two over trees generated in memory-backed storage (their files are
// ordinary files, opened at each read as the kernel's are):
// - processes_400: 400 processes of the user, each with a status and a smaps_rollup of a real
//   one's size, some 40 programs among them, some with command names cut at 15 bytes (their
//   executable's link is read); no cgroup tree, so the processes are read.
// - units_60: the user's service manager with 60 units (application scopes and services in
//   app.slice, session.slice, background.slice and the manager itself), a third of them named
//   by desktop files, which are read at the first look only.
// - this_machine: the running system, whichever way it offers (for comparison; not a goal).
// - machine_processes: the running system's processes, read one by one (a root whose proc is
//   the machine's /proc and that has no cgroup tree). The kernel makes smaps_rollup by walking
//   the process's page tables, so its cost grows with the memory the processes hold: a tree of
//   ordinary files cannot show it.
//
// Each case reports the median time of one look (median_ms). The summary at the end prints them
// beside the goal.

#include "LinuxMemoryHolders.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace tavlin;

namespace {

constexpr std::uint32_t kUser = 1000;
constexpr int kProcesses = 400;
constexpr int kUnits = 60;

class TempTree {
public:
    TempTree() {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(base) + "/tavlin-bench-holders-XXXXXX";
            if (::mkdtemp(pattern.data())) {
                m_root = pattern;
                break;
            }
        }
        if (m_root.empty()) {
            std::perror("bench_holders: no folder for the tree");
            std::exit(1);
        }
    }
    ~TempTree() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return m_root; }
    void write(const std::string& relative, const std::string& text) const {
        const fs::path path = m_root + "/" + relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void link(const std::string& relative, const std::string& target) const {
        const fs::path path = m_root + "/" + relative;
        fs::create_directories(path.parent_path());
        fs::create_symlink(target, path);
    }

private:
    std::string m_root;
};

// A status as the kernel writes it (6.x), about 1.4 KiB.
std::string status(const std::string& name, int pid, std::uint32_t uid, long rssKiB) {
    const std::string id = std::to_string(uid);
    const std::string p = std::to_string(pid);
    return "Name:\t" + name + "\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t" + p +
           "\nNgid:\t0\nPid:\t" + p + "\nPPid:\t1\nTracerPid:\t0\nUid:\t" + id + "\t" + id + "\t" +
           id + "\t" + id + "\nGid:\t" + id + "\t" + id + "\t" + id + "\t" + id +
           "\nFDSize:\t256\nGroups:\t24 25 27 29 30 44 46 100 106 " + id + "\nNStgid:\t" + p +
           "\nNSpid:\t" + p + "\nNSpgid:\t" + p + "\nNSsid:\t" + p +
           "\nKthread:\t0\nVmPeak:\t 3000000 kB\nVmSize:\t 2900000 kB\nVmLck:\t       0 kB\n"
           "VmPin:\t       0 kB\nVmHWM:\t  " +
           std::to_string(rssKiB + 1000) + " kB\nVmRSS:\t  " + std::to_string(rssKiB) +
           " kB\nRssAnon:\t  100000 kB\nRssFile:\t   80000 kB\nRssShmem:\t    2000 kB\n"
           "VmData:\t  400000 kB\nVmStk:\t     132 kB\nVmExe:\t    2000 kB\nVmLib:\t  150000 kB\n"
           "VmPTE:\t     900 kB\nVmSwap:\t    1200 kB\nHugetlbPages:\t       0 kB\n"
           "CoreDumping:\t0\nTHP_enabled:\t1\nuntag_mask:\t0xffffffffffffffff\nThreads:\t12\n"
           "SigQ:\t0/63429\nSigPnd:\t0000000000000000\nShdPnd:\t0000000000000000\n"
           "SigBlk:\t0000000000000000\nSigIgn:\t0000000000001000\nSigCgt:\t00000001800044ef\n"
           "CapInh:\t0000000000000000\nCapPrm:\t0000000000000000\nCapEff:\t0000000000000000\n"
           "CapBnd:\t000001ffffffffff\nCapAmb:\t0000000000000000\nNoNewPrivs:\t0\n"
           "Seccomp:\t0\nSeccomp_filters:\t0\nSpeculation_Store_Bypass:\tthread vulnerable\n"
           "SpeculationIndirectBranch:\tconditional enabled\nCpus_allowed:\tff\n"
           "Cpus_allowed_list:\t0-7\nMems_allowed:\t00000001\nMems_allowed_list:\t0\n"
           "voluntary_ctxt_switches:\t12345\nnonvoluntary_ctxt_switches:\t678\n";
}

std::string rollup(long pssKiB) {
    const std::string pss = std::to_string(pssKiB);
    return "55d0c0de0000-7ffc0de00000 ---p 00000000 00:00 0                          [rollup]\n"
           "Rss:              " +
           std::to_string(pssKiB * 2) + " kB\nPss:              " + pss +
           " kB\nPss_Dirty:         20000 kB\nPss_Anon:          30000 kB\n"
           "Pss_File:          10000 kB\nPss_Shmem:           500 kB\nShared_Clean:      40000 kB\n"
           "Shared_Dirty:       1000 kB\nPrivate_Clean:      5000 kB\n"
           "Private_Dirty:     30000 kB\nReferenced:        70000 kB\nAnonymous:         30000 kB\n"
           "KSM:                   0 kB\nLazyFree:              0 kB\nAnonHugePages:         0 kB\n"
           "ShmemPmdMapped:        0 kB\nFilePmdMapped:         0 kB\nShared_Hugetlb:        0 kB\n"
           "Private_Hugetlb:       0 kB\nSwap:               1200 kB\nSwapPss:             800 kB\n"
           "Locked:                0 kB\n";
}

void writeProcesses(const TempTree& tree) {
    tree.write("proc/self/cgroup", "0::/init.scope\n");
    for (int i = 0; i < kProcesses; ++i) {
        const int pid = 1000 + i * 7;
        const std::string folder = "proc/" + std::to_string(pid) + "/";
        // Every tenth program's command name is cut at 15 bytes: its executable is looked at.
        const bool longName = i % 10 == 0;
        const std::string name = longName ? "gnome-shell-cal" : "program-" + std::to_string(i % 40);
        tree.write(folder + "status", status(name, pid, kUser, 20000 + i * 300));
        tree.write(folder + "smaps_rollup", rollup(10000 + i * 150));
        if (longName)
            tree.link(folder + "exe", "/usr/libexec/gnome-shell-calendar-server");
    }
}

void writeUnits(const TempTree& tree) {
    const std::string manager = "sys/fs/cgroup/user.slice/user-1000.slice/user@1000.service/";
    tree.write("proc/self/cgroup",
               "0::/user.slice/user-1000.slice/user@1000.service/app.slice/tavlin.scope\n");
    std::vector<std::string> units;
    for (int i = 0; i < 30; ++i) {
        const std::string id =
            i % 2 ? "org.example.App" + std::to_string(i) : "tool" + std::to_string(i);
        units.push_back("app.slice/app-gnome-" + id + "-" + std::to_string(4000 + i) + ".scope");
        if (i % 3 == 0)
            tree.write("usr/share/applications/" + id + ".desktop",
                       "[Desktop Entry]\nType=Application\nName=Application " + std::to_string(i) +
                           "\nExec=app\nIcon=app\n");
    }
    for (int i = 0; i < 10; ++i)
        units.push_back("session.slice/session-service-" + std::to_string(i) + ".service");
    for (int i = 0; i < 5; ++i)
        units.push_back("background.slice/background-" + std::to_string(i) + ".service");
    while (int(units.size()) < kUnits)
        units.push_back("service-" + std::to_string(units.size()) + ".service");
    for (std::size_t i = 0; i < units.size(); ++i) {
        tree.write(manager + units[i] + "/memory.current",
                   std::to_string((i + 1) * 5000000) + "\n");
        tree.write(manager + units[i] + "/cgroup.procs", "1234\n");
        if (i % 4)
            tree.write(manager + units[i] + "/memory.swap.current", "4096\n");
    }
    tree.write(manager + "init.scope/memory.current", "9000000\n");
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void look(benchmark::State& st, LinuxMemoryHolders& holders) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    std::size_t shown = 0;
    for (auto _ : st) {
        const auto start = Clock::now();
        const HolderList list = holders.largest(10);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        st.SetIterationTime(seconds);
        times.push_back(seconds);
        shown = list.largest.size();
        benchmark::DoNotOptimize(list);
    }
    st.counters["median_ms"] = median(times) * 1e3;
    st.counters["holders"] = double(shown);
}

std::map<std::string, double> g_medians;

class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.counters.count("median_ms"))
                g_medians[run.run_name.function_name] = run.counters.at("median_ms");
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::vector<std::string> folders{"/usr/share/applications"};

    TempTree processTree;
    writeProcesses(processTree);
    LinuxMemoryHolders processes(processTree.root(), kUser, folders);
    TempTree unitTree;
    writeUnits(unitTree);
    LinuxMemoryHolders units(unitTree.root(), kUser, folders);
    LinuxMemoryHolders machine;
    TempTree machineRoot;
    machineRoot.link("proc", "/proc");
    LinuxMemoryHolders machineProcesses(machineRoot.root(), ::getuid(), folders);

    benchmark::RegisterBenchmark("processes_400", look, std::ref(processes))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("units_60", look, std::ref(units))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("this_machine", look, std::ref(machine))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("machine_processes", look, std::ref(machineProcesses))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nmedian time of one look (goal: at most 5 ms for 400 processes)\n");
    for (const char* name : {"processes_400", "units_60", "this_machine", "machine_processes"}) {
        const auto it = g_medians.find(name);
        if (it == g_medians.end())
            std::printf("  %-18s not run\n", name);
        else
            std::printf("  %-18s %.3f ms\n", name, it->second);
    }
    benchmark::Shutdown();
    return 0;
}
