// How much the program around an optimisation run costs: Optimize_RAM on the system's memory
// services, next to a reference that does the same work with nothing around it (reserve,
// commit with the same huge-page hint, write every byte one page at a time from a fill
// buffer, release), on the GUI thread with no thread of its own. The memory status the run sees is
// scripted so that the block counts as larger than what is available; reservation, commit check,
// writing and release are real.
//
// For each size: "reference/<n>MB" and "Optimize_RAM/<n>MB" time the two on their own (their
// repetitions interleaved at random), and "paired/<n>MB" alternates one run and one reference
// per iteration, so that both see the same load from whatever else the machine does; the ratio
// printed at the end is the median of those per-pair ratios run / reference. Sizes that the
// commit check would refuse on this machine are skipped. Not run by CTest: it needs gigabytes
// of free memory.

#include "ActivityLog.h"
#include "AppState.h"
#include "CommitMargin.h"
#include "LanguageTable.h"
#include "LinuxMemoryBlock.h"
#include "LinuxMemoryServices.h"
#include "MemorySampler.h"
#include "OptimizeEngine.h"
#include "RunPanel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using namespace tavlin;

namespace {

constexpr std::int64_t MiB = 1024 * 1024;
constexpr std::int64_t SizesMB[] = {512, 2048};

/// The system's virtual memory behind a scripted memory report: what the run and its samples
/// read says that little memory is available, so that the block is larger than that.
class ScriptedStatus final : public MemoryServices {
public:
    explicit ScriptedStatus(MemoryServices& system) : m_system(system) {
        m_status = system.globalMemoryStatus();
        m_status.dwAvailPhys = 64 * MiB;
        m_status.dwMemoryLoad = 90;
    }
    MemoryStatus globalMemoryStatus() override { return m_status; }
    std::int64_t allocationGranularity() override { return m_system.allocationGranularity(); }
    std::unique_ptr<MemoryBlock> reserveBlock(std::int64_t bytes) override {
        return m_system.reserveBlock(bytes);
    }

private:
    MemoryServices& m_system;
    MemoryStatus m_status;
};

/// Everything a run needs, as the program has it, with a language table of "L<n>" lines.
struct Program {
    QTemporaryDir dir;
    LinuxMemoryServices system;
    ScriptedStatus memory{system};
    AppState state;
    MemorySampler sampler{memory};
    ActivityLog log;
    LanguageTable language;
    RunPanel panel;
    NoWindowPort window;
    QTimer timerGraph;
    OptimizeEngine engine{state, sampler, log, language, memory, panel, window, timerGraph};

    Program() {
        QFile file(dir.filePath(QStringLiteral("LANGUAGE.DRV")));
        if (file.open(QIODevice::WriteOnly)) {
            for (int n = 0; n < 194; ++n)
                file.write(QByteArray("L") + QByteArray::number(n) + "\r\n");
            file.close();
        }
        language.Set_Language(dir.path());
        sampler.readGranularity();
        sampler.RefreshMemStat();
        timerGraph.setInterval(1000);
    }
};

bool fitsHere(std::int64_t bytes) {
    LinuxMemoryServices system;
    return commitFits(system.globalMemoryStatus(), bytes);
}

void optimizeRam(benchmark::State& st, std::int64_t mb) {
    if (!fitsHere(mb * MiB)) {
        st.SkipWithError("not enough free memory on this machine for this size");
        return;
    }
    Program program;
    for (auto _ : st)
        program.engine.Optimize_RAM(mb * MiB);
    // A run that was refused or failed measures nothing worth comparing.
    if (!program.log.entries().last().startsWith(QLatin1String("L61 ")))
        st.SkipWithError(qPrintable(QStringLiteral("the run did not complete: ") +
                                    program.log.entries().last()));
}

/// One reference pass: reserve, commit with the huge-page hint, write every byte one page at a
/// time from the fill buffer, release. False when the system refused the block.
bool referenceOnce(std::size_t bytes, std::size_t page, const QByteArray& fill) {
    void* block =
        ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED)
        return false;
    if (::mprotect(block, bytes, PROT_READ | PROT_WRITE) != 0) {
        ::munmap(block, bytes);
        return false;
    }
    ::madvise(block, bytes, MADV_HUGEPAGE);
    auto* out = static_cast<char*>(block);
    for (std::size_t offset = 0; offset < bytes; offset += page)
        std::memcpy(out + offset, fill.constData(), page);
    benchmark::ClobberMemory();
    ::munmap(block, bytes);
    return true;
}

/// What the reference needs for one size.
struct Reference {
    explicit Reference(std::int64_t mb)
        : page(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))),
          bytes(static_cast<std::size_t>(mb * MiB)),
          fill(QByteArray("a\0", 2).repeated(static_cast<qsizetype>(page))) {}
    bool once() const { return referenceOnce(bytes, page, fill); }
    std::size_t page;
    std::size_t bytes;
    QByteArray fill;
};

void reference(benchmark::State& st, std::int64_t mb) {
    if (!fitsHere(mb * MiB)) {
        st.SkipWithError("not enough free memory on this machine for this size");
        return;
    }
    const Reference ref(mb);
    for (auto _ : st) {
        if (!ref.once()) {
            st.SkipWithError("mmap or mprotect failed");
            return;
        }
    }
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// One run and one reference per iteration, in alternating order; the iteration's time is the
/// run's. Counters: the median ratio run / reference and the median times in milliseconds.
void paired(benchmark::State& st, std::int64_t mb) {
    if (!fitsHere(mb * MiB)) {
        st.SkipWithError("not enough free memory on this machine for this size");
        return;
    }
    Program program;
    const Reference ref(mb);
    std::vector<double> runs;
    std::vector<double> refs;
    std::vector<double> ratios;
    bool runFirst = false;
    bool refused = false;
    for (auto _ : st) {
        double run = 0;
        double refTime = 0;
        const auto timeRun = [&] { run = seconds([&] { program.engine.Optimize_RAM(mb * MiB); }); };
        const auto timeRef = [&] { refTime = seconds([&] { refused |= !ref.once(); }); };
        if (runFirst) {
            timeRun();
            timeRef();
        } else {
            timeRef();
            timeRun();
        }
        runFirst = !runFirst;
        st.SetIterationTime(run);
        runs.push_back(run);
        refs.push_back(refTime);
        ratios.push_back(run / refTime);
    }
    if (refused || !program.log.entries().last().startsWith(QLatin1String("L61 "))) {
        st.SkipWithError("the run or the reference did not complete");
        return;
    }
    st.counters["ratio"] = median(ratios);
    st.counters["run_ms"] = median(runs) * 1e3;
    st.counters["ref_ms"] = median(refs) * 1e3;
}

/// The console report, plus what the summary needs: the median real time of every
/// benchmark and the counters of the paired ones, by name.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;
    std::map<std::string, benchmark::UserCounters> counters;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.counters.count("ratio"))
                counters[name] = run.counters;
        }
    }
};

std::string name(const char* what, std::int64_t mb) {
    return std::string(what) + "/" + std::to_string(mb) + "MB";
}

} // namespace

int main(int argc, char** argv) {
    // Repetitions of the benchmarks that run alone are interleaved at random unless the
    // command line says otherwise; later arguments win.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    QCoreApplication app(count, args.data()); // the run waits in an event loop

    for (const std::int64_t mb : SizesMB) {
        for (const bool run : {false, true}) {
            auto* bench =
                run ? benchmark::RegisterBenchmark(name("Optimize_RAM", mb).c_str(), optimizeRam,
                                                   mb)
                    : benchmark::RegisterBenchmark(name("reference", mb).c_str(), reference, mb);
            bench->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1)
                ->Repetitions(9)
                ->ReportAggregatesOnly(true);
        }
        benchmark::RegisterBenchmark(name("paired", mb).c_str(), paired, mb)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(16);
    }

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nratio run / reference\n");
    for (const std::int64_t mb : SizesMB) {
        const auto pair = reporter.counters.find(name("paired", mb));
        const auto run = reporter.medians.find(name("Optimize_RAM", mb));
        const auto ref = reporter.medians.find(name("reference", mb));
        std::printf("  %5lld MB:", static_cast<long long>(mb));
        if (pair != reporter.counters.end())
            std::printf("  paired %.3f (median of per-pair ratios; run %.1f ms, reference %.1f ms)",
                        double(pair->second.at("ratio")), double(pair->second.at("run_ms")),
                        double(pair->second.at("ref_ms")));
        if (run != reporter.medians.end() && ref != reporter.medians.end() && ref->second > 0)
            std::printf("  alone %.3f (run %.1f ms, reference %.1f ms)", run->second / ref->second,
                        run->second, ref->second);
        if (pair == reporter.counters.end() && run == reporter.medians.end())
            std::printf("  skipped");
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
