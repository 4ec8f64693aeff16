#pragma once

// The optimisation run with everything around it, on the fake platform: state, sampler, log,
// a language table of "L<n>" lines, the optimisation panel, a recording window and tray, and
// the graph timer. Tests that use it link tavlin_optimize and tavlin_platform_fake.

#include "ActivityLog.h"
#include "AppState.h"
#include "FakePlatform.h"
#include "LanguageTable.h"
#include "LevelWatcher.h"
#include "MemorySampler.h"
#include "OptimizeEngine.h"
#include "OptimizeRequests.h"
#include "RecordingPorts.h"
#include "RunPanel.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace tavlin::test {

/// Forwards to memory services (the fake, or the system's) and notes each call in a journal shared
/// with the window port, so that tests see memory calls and pointer changes in one order. Writes
/// are noted once per unbroken series ("Move"). `onCall` runs after each noted call, for tests that
/// script what happens at that moment; the block's calls come from the run's work thread.
class JournalingMemory final : public MemoryServices {
public:
    JournalingMemory(MemoryServices& inner, QStringList& journal)
        : m_inner(inner), m_journal(journal) {}

    std::function<void(const QString& call)> onCall;

    MemoryStatus globalMemoryStatus() override {
        const MemoryStatus status = m_inner.globalMemoryStatus();
        note(QStringLiteral("Sample"));
        return status;
    }
    std::int64_t allocationGranularity() override { return m_inner.allocationGranularity(); }
    std::unique_ptr<MemoryBlock> reserveBlock(std::int64_t bytes) override {
        std::unique_ptr<MemoryBlock> block = m_inner.reserveBlock(bytes);
        note(QStringLiteral("Reserve"));
        return block ? std::make_unique<Block>(std::move(block), *this) : nullptr;
    }
    std::unique_ptr<KernelReclaim> kernelReclaim() override { return m_inner.kernelReclaim(); }
    std::optional<ReadBacks> readBacks(const std::string& group) override {
        return m_inner.readBacks(group);
    }

private:
    class Block final : public MemoryBlock {
    public:
        Block(std::unique_ptr<MemoryBlock> inner, JournalingMemory& memory)
            : m_inner(std::move(inner)), m_memory(memory) {}
        ~Block() override { release(); }
        std::uintptr_t address() const override { return m_inner->address(); }
        bool commit() override {
            const bool committed = m_inner->commit();
            m_memory.note(QStringLiteral("Commit"));
            return committed;
        }
        void write(std::int64_t offset, const void* source, std::size_t length) override {
            m_inner->write(offset, source, length);
            if (m_memory.m_journal.isEmpty() || m_memory.m_journal.last() != QLatin1String("Move"))
                m_memory.note(QStringLiteral("Move"));
        }
        void release() override {
            if (m_released)
                return;
            m_released = true;
            m_inner->release();
            m_memory.note(QStringLiteral("Release"));
        }

    private:
        std::unique_ptr<MemoryBlock> m_inner;
        JournalingMemory& m_memory;
        bool m_released = false;
    };

    void note(const QString& call) {
        m_journal.append(call);
        if (onCall)
            onCall(call);
    }

    MemoryServices& m_inner;
    QStringList& m_journal;
};

constexpr qint64 MB = 1048576; // qint64, so that QTest data columns take it

/// Lets the event loop run until `engine` has no run in progress, as the program's own loop
/// would; returns how the last run ended.
inline OptimizeEngine::End finishRun(OptimizeEngine& engine) {
    while (engine.running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return engine.lastEnd();
}

struct RunHarness {
    QStringList journal;
    FakeMemoryServices fake;
    JournalingMemory memory;
    AppState state;
    MemorySampler sampler{memory};
    ActivityLog log;
    LanguageTable language;
    RunPanel panel;
    RecordingWindow window;
    RecordingTray tray;
    QTimer timerGraph;
    OptimizeEngine engine{state, sampler, log, language, memory, panel, window, timerGraph};
    OptimizeRequests requests{state, sampler, panel, engine, window, timerGraph};
    std::unique_ptr<LevelWatcher> watcher;
    QTemporaryDir languageDir;

    /// Loads a language table of `lineCount` lines "L0", "L1" ... from the numbered fixture;
    /// a short table lacks the lines from lineCount on. The graph timer starts running, as in
    /// the program. With `system` given, the run works on those services instead of the fake
    /// (and the granularity is theirs).
    explicit RunHarness(int lineCount = 232, std::int64_t granularity = 65536,
                        MemoryServices* system = nullptr)
        : memory(system ? *system : static_cast<MemoryServices&>(fake), journal) {
        window.journal = &journal;
        const QList<QByteArray> lines =
            readFile(sourceDir() + QStringLiteral("/tests/fixtures/numbered-language/LANGUAGE.DRV"))
                .split('\n');
        QByteArray bytes;
        for (int i = 0; i < lineCount && i < lines.size(); ++i)
            bytes += lines.at(i) + '\n';
        writeFile(languageDir.filePath(QStringLiteral("LANGUAGE.DRV")), bytes);
        language.Set_Language(languageDir.path());
        if (language.lines().size() != lineCount)
            qFatal("numbered language fixture not found; run the test through CTest");
        fake.setGranularity(granularity);
        sampler.readGranularity();
        timerGraph.setInterval(1000);
        timerGraph.start();
    }

    /// Scripts the next memory report and takes it as a sample; a run that the sample starts
    /// (the level watcher's) ends before this returns. Bytes are whole bytes.
    void sample(int load, std::int64_t availBytes, std::int64_t totalBytes = 4096 * MB) {
        setStatus(load, availBytes, totalBytes);
        sampler.RefreshMemStat();
        finish();
    }
    /// Lets the run in progress end, as the program's event loop does: its work's end and the
    /// rest of the run come from the event loop. Returns how the last run ended.
    OptimizeEngine::End finish() { return finishRun(engine); }
    void setStatus(int load, std::int64_t availBytes, std::int64_t totalBytes = 4096 * MB) {
        MemoryStatus status;
        status.dwMemoryLoad = load;
        status.dwTotalPhys = totalBytes;
        status.dwAvailPhys = availBytes;
        status.dwTotalPageFile = totalBytes * 2;
        status.dwAvailPageFile = availBytes + totalBytes;
        status.dwTotalVirtual = 140737488289792;
        status.dwAvailVirtual = 140737000000000;
        fake.setStatus(status);
    }

    /// Connects a level watcher whose emergency request is FreeMemory, as the program does once
    /// it has started: automatic runs are on.
    LevelWatcher& attachWatcher() {
        watcher = std::make_unique<LevelWatcher>(state, sampler, log, language, tray);
        watcher->startAutomaticRuns();
        watcher->setEmergencyRequest([this] { return requests.FreeMemory(); });
        QObject::connect(&engine, &OptimizeEngine::runEnded, watcher.get(), [this] {
            if (engine.lastRun().origin == OptimizeEngine::Origin::Watcher)
                watcher->automaticRunEnded(engine.lastRun().helped());
        });
        return *watcher;
    }

    int callsOf(const char* what) const {
        int n = 0;
        for (const auto& call : fake.memoryCalls())
            n += call.what == what ? 1 : 0;
        return n;
    }
};

/// True when `entry` is `prefix`, a blank and a timestamp taken around the entry.
inline bool isTimedEntry(const QString& entry, const QString& prefix, const QString& before,
                         const QString& after) {
    return entry == prefix + QLatin1Char(' ') + before ||
           entry == prefix + QLatin1Char(' ') + after;
}

} // namespace tavlin::test
