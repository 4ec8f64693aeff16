#include "OptimizeEngine.h"

#include "ActivityLog.h"
#include "AppState.h"
#include "LanguageTable.h"
#include "MemorySampler.h"
#include "MemoryServices.h"
#include "Numbers.h"
#include "RunPanel.h"

#include <QByteArray>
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

std::optional<std::int64_t> OptimizeEngine::requestedBytes(const QString& txtMB) {
    const auto mb = readWholeNumber<std::int64_t>(txtMB);
    if (!mb)
        return std::nullopt;
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / BytesPerMB;
    // BytesPerMB is a power of two, so the negative bound is exact as well.
    if (*mb > limit || *mb < std::numeric_limits<std::int64_t>::min() / BytesPerMB)
        return std::nullopt;
    return *mb * BytesPerMB;
}

OptimizeEngine::End OptimizeEngine::Optimize_RAM() {
    const bool outer = m_running;
    m_running = true;
    Held held;
    End end = End::Failed;
    try {
        if (run(held))
            end = held.refused ? End::Refused : End::Completed;
    } catch (const std::bad_alloc&) {
        // Memory ran out (the fill buffer, or while the block is held): the run ends like
        // any other failure, and the failure exit gives back what it holds.
        end = End::Failed;
    }
    if (end == End::Failed)
        failureExit(held);
    m_running = outer;
    m_lastEnd = end;
    if (!outer)
        emit runEnded();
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
    if (held.reservation != 0) {
        m_memory.virtualFree(held.reservation, 0, Mem::Release);
        held.reservation = 0;
    }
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
    m_panel.setLblCantFree(*text);
    m_panel.setLblCantFreeVisible(true);
    m_log.append(*text);
    enableTimerGraph();
    return true;
}

bool OptimizeEngine::run(Held& held) {
    const auto requested = requestedBytes(m_state.txtMB());
    if (!requested)
        return false;

    // Opening log group; a missing line ends the run with the entries written so far.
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

    // The block is a whole number of granules; a granularity that divides 1 MB keeps the
    // requested bytes as they are.
    const std::int64_t granularity = m_sampler.granularity();
    if (granularity <= 0)
        return false;
    const auto pages = roundHalfEven(
        static_cast<double>(*requested) / static_cast<double>(granularity),
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    if (!pages || *pages > std::numeric_limits<std::int64_t>::max() / granularity ||
        *pages < std::numeric_limits<std::int64_t>::min() / granularity)
        return false;
    const std::int64_t bytes = *pages * granularity;

    if (bytes <= 0)
        return refuse(held, NothingToFreeLine);
    // Strictly larger than what is free: only then does writing it push other pages out.
    if (bytes <= m_sampler.status().dwAvailPhys)
        return refuse(held, NotLargerLine);

    m_panel.setLblPages(formatMask(*pages));
    m_panel.setLblBytesToFree(formatMask(bytes));
    m_panel.setLblCantFreeVisible(false);
    m_panel.setProgressMax(progressCount(*pages));
    m_panel.setProgressVisible(true);
    m_panel.setProgressValue(0);

    // "a" as UTF-16 little-endian: the byte pair 0x61, 0x00, granularity times. Only the
    // first granularity bytes are ever copied.
    const QByteArray fill = QByteArray("a\0", 2).repeated(granularity);

    const std::uintptr_t reservation = m_memory.virtualAlloc(0, bytes, Mem::Reserve, Protection);
    if (reservation == 0)
        return refuse(held, NoMemoryLine);
    held.reservation = reservation;
    m_panel.setLblBaseAddr(formatMask(static_cast<std::int64_t>(reservation)));
    m_window.repaintNow();
    m_window.setBusyPointer(true);
    held.busy = true;

    // The memory work: commit, one copy of one granule per pass in ascending order, decommit
    // and release. It may run off the GUI thread while the window only paints and answers the
    // window manager, so it touches nothing but the memory services and the counter of
    // granules written, which the GUI reads to show the progress. The loop allocates nothing.
    std::atomic<std::int64_t> written{0};
    std::uintptr_t base = 0;
    const auto work = [&] {
        base = m_memory.virtualAlloc(reservation, bytes, Mem::Commit, Protection);
        if (base == 0) {
            m_memory.virtualFree(reservation, 0, Mem::Release);
            held.reservation = 0;
            return;
        }
        const std::uintptr_t end = base + static_cast<std::uintptr_t>(bytes);
        const auto step = static_cast<std::uintptr_t>(granularity);
        std::int64_t count = 0;
        for (std::uintptr_t current = base; current < end; current += step) {
            m_memory.moveMemory(current, fill.constData(), static_cast<std::size_t>(granularity));
            written.store(++count, std::memory_order_relaxed);
        }
        m_memory.virtualFree(base, bytes, Mem::Decommit);
        m_memory.virtualFree(base, 0, Mem::Release);
        held.reservation = 0;
    };
    int shown = 0;
    const auto showProgress = [&] {
        const int value = progressCount(written.load(std::memory_order_relaxed));
        if (value != shown)
            m_panel.setProgressValue(shown = value);
    };
    m_window.workWhileAlive(work, showProgress);

    if (base == 0) {
        m_window.setBusyPointer(false);
        held.busy = false;
        return refuse(held, NoMemoryLine);
    }
    m_panel.setProgressValue(0);

    // The closing sample rewrites the rows, and each changed row runs the level watcher,
    // inside this run.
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
