#include "OptimizeEngine.h"

#include "ActivityLog.h"
#include "AppState.h"
#include "LanguageTable.h"
#include "MemorySampler.h"
#include "MemoryServices.h"
#include "Numbers.h"
#include "RunPanel.h"
#include "WorkThread.h"

#include <QByteArray>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <climits>
#include <limits>
#include <new>

namespace tavlin {

namespace {

/// The progress bar counts in int; a block of more than INT_MAX granules (terabytes) shows
/// its progress capped there.
int progressCount(std::int64_t count) {
    return static_cast<int>(std::min<std::int64_t>(count, INT_MAX));
}

} // namespace

OptimizeEngine::OptimizeEngine(AppState& state, MemorySampler& sampler, ActivityLog& log,
                               LanguageTable& language, MemoryServices& memory, RunPanel& panel,
                               MainWindowPort& window, QTimer& timerGraph, QObject* parent)
    : QObject(parent), m_state(state), m_sampler(sampler), m_log(log), m_language(language),
      m_memory(memory), m_panel(panel), m_window(window), m_timerGraph(timerGraph) {}

OptimizeEngine::~OptimizeEngine() = default;

std::optional<std::int64_t> OptimizeEngine::requestedBytes(const QString& txtMB) {
    const auto mb = readNumber(txtMB);
    return mb ? bytesOfMB(*mb) : std::nullopt;
}

std::optional<std::int64_t> OptimizeEngine::bytesOfMB(double mb) {
    // BytesPerMB is a power of two, so both bounds are exact.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / BytesPerMB;
    const auto whole = roundHalfEven(mb, -limit - 1, limit);
    if (!whole)
        return std::nullopt;
    return *whole * BytesPerMB;
}

OptimizeEngine::End OptimizeEngine::Optimize_RAM(std::int64_t requestedBytes, Origin origin) {
    return finish(origin, [&](Held& held) { return run(held, requestedBytes); });
}

OptimizeEngine::End OptimizeEngine::sizeUnreadable(Origin origin) {
    return finish(origin, [](Held&) { return false; });
}

QString OptimizeEngine::summary(const QString& pattern, const MemoryStatus& before,
                                const MemoryStatus& after) {
    const std::int64_t gained = std::max<std::int64_t>(0, after.dwAvailPhys - before.dwAvailPhys);
    const QLocale locale;
    return pattern.arg(
        locale.toString(static_cast<qlonglong>((gained + BytesPerMB / 2) / BytesPerMB)),
        locale.toString(static_cast<qlonglong>(before.dwMemoryLoad)),
        locale.toString(static_cast<qlonglong>(after.dwMemoryLoad)));
}

OptimizeEngine::End OptimizeEngine::finish(Origin origin, const std::function<bool(Held&)>& run) {
    const bool outer = m_running;
    m_running = true;
    if (!outer)
        m_current = Record{origin, End::Failed, {}, m_sampler.status(), m_sampler.status()};
    Held held;
    End end = End::Failed;
    try {
        if (run(held))
            end = held.refused ? End::Refused : End::Completed;
    } catch (...) {
        // Memory ran out (the fill buffer, or while the block is held), no thread could be
        // started for the work, or the progress failed: the run ends like any other failure,
        // and the failure exit gives back what it holds. Nothing of a run ends the program.
        end = End::Failed;
    }
    if (end == End::Failed)
        failureExit(held);
    m_running = outer;
    if (!outer) {
        m_current.end = end;
        m_record = m_current;
        emit runEnded();
    }
    return end;
}

QString OptimizeEngine::loadEntry(const QString& caption) const {
    // The load as the statistics panel shows it: with the mask, so that 0 % is empty.
    return caption + QLatin1Char(' ') + formatMask(m_sampler.status().dwMemoryLoad) +
           QStringLiteral(" %");
}

std::optional<QString> OptimizeEngine::line(int n) {
    if (!m_language.SelectLine(n))
        return std::nullopt;
    return m_language.SelectedText();
}

void OptimizeEngine::enableTimerGraph() {
    // Enabling a timer that runs already (the size list does not stop it) keeps its rhythm.
    if (!m_timerGraph.isActive())
        m_timerGraph.start();
}

void OptimizeEngine::failureExit(Held& held) {
    // Nothing is logged or shown. A block that still exists is released, so that a failure
    // between the reservation and the release never leaves it behind.
    held.block.reset();
    if (held.busy) {
        m_window.setBusyPointer(false);
        held.busy = false;
    }
    enableTimerGraph();
}

bool OptimizeEngine::refuse(Held& held, int n) {
    const auto text = line(n);
    if (!text)
        return false;
    held.refused = true;
    m_current.message = *text;
    m_panel.setLblCantFree(*text);
    m_panel.setLblCantFreeVisible(true);
    m_log.append(*text);
    enableTimerGraph();
    return true;
}

bool OptimizeEngine::run(Held& held, std::int64_t requestedBytes) {
    if (!logOpening())
        return false;
    const auto size = blockSize(requestedBytes);
    if (!size)
        return false;
    if (size->bytes <= 0)
        return refuse(held, NothingToFreeLine);
    // Strictly larger than what is free: only then does writing it push other pages out.
    if (size->bytes <= m_sampler.status().dwAvailPhys)
        return refuse(held, NotLargerLine);
    // One granule of "a" as UTF-16 little-endian: the byte pair 0x61, 0x00.
    const QByteArray granule = QByteArray("a\0", 2).repeated((size->granularity + 1) / 2);
    if (!reserve(held, *size))
        return refuse(held, NoMemoryLine);
    if (!fill(held, *size, granule))
        return refuse(held, NoMemoryLine);
    return report(held);
}

bool OptimizeEngine::logOpening() {
    // A missing line ends the run with the entries written so far.
    m_log.append(ActivityLog::blankEntry());
    const auto started = line(StartedLine);
    if (!started)
        return false;
    m_log.append(*started + QLatin1Char(' ') + ActivityLog::timestamp());
    const auto loadBefore = line(LoadBeforeLine);
    if (!loadBefore)
        return false;
    m_log.append(loadEntry(*loadBefore));
    const auto available = line(AvailableLine);
    if (!available)
        return false;
    m_log.append(*available + QLatin1Char(' ') + formatMask(m_sampler.status().dwAvailPhys) +
                 QStringLiteral(" Bytes"));
    return true;
}

std::optional<OptimizeEngine::Size> OptimizeEngine::blockSize(std::int64_t requestedBytes) const {
    // A whole number of granules; a granularity that divides 1 MB keeps the requested bytes as
    // they are.
    const std::int64_t granularity = m_sampler.granularity();
    if (granularity <= 0)
        return std::nullopt;
    const auto granules = roundHalfEven(
        static_cast<double>(requestedBytes) / static_cast<double>(granularity),
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    if (!granules || *granules > std::numeric_limits<std::int64_t>::max() / granularity ||
        *granules < std::numeric_limits<std::int64_t>::min() / granularity)
        return std::nullopt;
    return Size{granularity, *granules, *granules * granularity};
}

bool OptimizeEngine::reserve(Held& held, const Size& size) {
    m_panel.setLblPages(formatMask(size.granules));
    m_panel.setLblBytesToFree(formatMask(size.bytes));
    m_panel.setLblCantFreeVisible(false);
    m_panel.setProgressMax(progressCount(size.granules));
    m_panel.setProgressVisible(true);
    m_panel.setProgressValue(0);

    held.block = m_memory.reserveBlock(size.bytes);
    if (!held.block)
        return false;
    m_panel.setLblBaseAddr(formatMask(static_cast<std::int64_t>(held.block->address())));
    m_window.repaintNow();
    m_window.setBusyPointer(true);
    held.busy = true;
    return true;
}

bool OptimizeEngine::fill(Held& held, const Size& size, const QByteArray& granule) {
    const std::int64_t granularity = size.granularity;
    // On the work's thread: commit, one copy of one granule per pass in ascending order,
    // release. It touches nothing but the block and the counter of granules written, which the
    // GUI thread reads to show the progress. The loop allocates nothing.
    MemoryBlock& block = *held.block;
    std::atomic<std::int64_t> written{0};
    bool committed = false;
    const auto work = [&] {
        committed = block.commit();
        if (!committed) {
            block.release();
            return;
        }
        for (std::int64_t count = 0; count < size.granules;) {
            block.write(count * granularity, granule.constData(),
                        static_cast<std::size_t>(granularity));
            written.store(++count, std::memory_order_relaxed);
        }
        block.release();
    };
    int shown = 0;
    const auto showProgress = [&] {
        const int value = progressCount(written.load(std::memory_order_relaxed));
        if (value != shown)
            m_panel.setProgressValue(shown = value);
    };
    WorkThread::run(work, showProgress, ProgressIntervalMs);

    held.block.reset();
    if (!committed) {
        m_window.setBusyPointer(false);
        held.busy = false;
        return false;
    }
    m_panel.setProgressValue(0);
    return true;
}

bool OptimizeEngine::report(Held& held) {
    // The closing sample rewrites the rows and runs the level watcher, inside this run.
    m_sampler.RefreshMemStat();
    m_window.setBusyPointer(false);
    held.busy = false;

    const auto finished = line(FinishedLine);
    if (!finished)
        return false;
    m_log.append(*finished + QLatin1Char(' ') + ActivityLog::timestamp());
    const auto loadAfter = line(LoadAfterLine);
    if (!loadAfter)
        return false;
    m_log.append(loadEntry(*loadAfter));
    m_current.after = m_sampler.status();
    // A table without the summary line (a language file of an older version with no installed
    // file to fill it) still completes the run, without it.
    if (m_language.lines().size() > SummaryLine) {
        m_current.message =
            summary(m_language.LineText(SummaryLine), m_current.before, m_current.after);
        m_log.append(m_current.message);
    }

    enableTimerGraph();
    if (m_state.TrayOptimize == QLatin1String("1")) {
        // The tray request showed the window for the run; this puts it back into the tray.
        m_window.minimise();
        m_window.hideToTray();
        m_state.TrayOptimize = QStringLiteral("0");
    }
    return true;
}

} // namespace tavlin
