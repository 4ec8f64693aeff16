#include "OptimizeEngine.h"

#include "ActivityLog.h"
#include "AppState.h"
#include "BlockWay.h"
#include "LanguageTable.h"
#include "MemorySampler.h"
#include "MemoryServices.h"
#include "Numbers.h"
#include "ReclaimWay.h"
#include "RunPanel.h"
#include "RunWay.h"
#include "WorkThread.h"

#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <climits>
#include <limits>
#include <new>

namespace tavlin {

namespace {

/// The progress bar counts in int; a run of more than INT_MAX steps (a block of terabytes)
/// shows its progress capped there.
int progressCount(std::int64_t count) {
    return static_cast<int>(std::min<std::int64_t>(count, INT_MAX));
}

} // namespace

static_assert(OptimizeEngine::KernelWayLine == ReclaimWay::WayLine &&
              OptimizeEngine::KernelPartialLine == ReclaimWay::PartialLine &&
              OptimizeEngine::GroupTooSmallLine == ReclaimWay::TooLittleLine &&
              OptimizeEngine::BlockWayLine == BlockWay::WayLine &&
              OptimizeEngine::NoMemoryLine == BlockWay::NoMemoryLine);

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

OptimizeEngine::Answer OptimizeEngine::request(Origin origin, std::function<void()> ask) {
    if (m_phase == Phase::Idle) {
        ask();
        return Answer::Ran;
    }
    if (!waitsForTheRun(origin))
        return Answer::TurnedAway;
    m_waiting.push_back(std::move(ask));
    return Answer::Waiting;
}

void OptimizeEngine::runWaitingRequests() {
    // From the event loop: the call stack that made the run has returned by now.
    while (!m_waiting.empty() && m_phase == Phase::Idle) {
        auto ask = std::move(m_waiting.front());
        m_waiting.pop_front();
        ask();
    }
}

void OptimizeEngine::Optimize_RAM(std::int64_t requestedBytes, Origin origin) {
    begin(origin, [&] { return run(requestedBytes); });
}

void OptimizeEngine::sizeUnreadable(Origin origin) {
    begin(origin, [] { return Step::Failed; });
}

bool OptimizeEngine::Record::helped() const {
    if (end != End::Completed)
        return false;
    const std::int64_t gained = after.dwAvailPhys - before.dwAvailPhys;
    return gained >= std::min<std::int64_t>(std::max<std::int64_t>(asked, 0) / 4, 16 * BytesPerMB);
}

QString OptimizeEngine::summary(const LanguageTable& language, const QString& pattern,
                                const MemoryStatus& before, const MemoryStatus& after) {
    const std::int64_t gained = std::max<std::int64_t>(0, after.dwAvailPhys - before.dwAvailPhys);
    const QLocale locale;
    return language.fill(pattern, {megabytesText(gained),
                                   locale.toString(static_cast<qlonglong>(before.dwMemoryLoad)),
                                   locale.toString(static_cast<qlonglong>(after.dwMemoryLoad))});
}

void OptimizeEngine::enter(Phase phase) {
    m_phase = phase;
    emit phaseChanged(phase);
}

void OptimizeEngine::begin(Origin origin, const std::function<Step()>& freeing) {
    if (m_phase != Phase::Idle)
        return;
    m_current = Record{origin, End::Failed, {}, m_sampler.status(), m_sampler.status(), 0, {}};
    m_held = Held{};
    enter(Phase::Freeing);
    Step step = Step::Failed;
    try {
        step = freeing();
    } catch (...) {
        // Memory ran out (the fill buffer, or while the block is held), no thread could be
        // started for the work, or the progress failed: the run ends like any other failure,
        // and the failure exit gives back what it holds. Nothing of a run ends the program.
        step = Step::Failed;
    }
    if (step != Step::Working)
        end(step);
}

void OptimizeEngine::workEnded() {
    Step step = Step::Failed;
    try {
        if (const std::exception_ptr error = m_work->error())
            std::rethrow_exception(error);
        step = afterWork();
    } catch (...) {
        step = Step::Failed;
    }
    end(step);
}

void OptimizeEngine::end(Step step) {
    const End end = step == Step::Failed ? End::Failed
                    : m_held.refused     ? End::Refused
                                         : End::Completed;
    if (end == End::Failed)
        failureExit(m_held);
    m_held = Held{};
    // A completed run is Reporting since its closing sample.
    if (m_phase != Phase::Reporting)
        enter(Phase::Reporting);
    m_current.end = end;
    m_record = m_current;
    emit runEnded();
    enter(Phase::Idle);
    if (!m_waiting.empty())
        QMetaObject::invokeMethod(this, &OptimizeEngine::runWaitingRequests, Qt::QueuedConnection);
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
    // Nothing is logged or shown. The way gives back what it holds (a block that still exists
    // is released), so that a failure in the middle of a run never leaves it behind.
    held.way.reset();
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

OptimizeEngine::Step OptimizeEngine::ended(bool ok) {
    return ok ? Step::Ended : Step::Failed;
}

OptimizeEngine::Step OptimizeEngine::run(std::int64_t requestedBytes) {
    Held& held = m_held;
    if (!logOpening())
        return Step::Failed;
    const auto size = blockSize(requestedBytes);
    if (!size)
        return Step::Failed;
    if (size->bytes <= 0)
        return ended(refuse(held, NothingToFreeLine));
    // Strictly larger than what is free: only then does writing it push other pages out.
    if (size->bytes <= m_sampler.status().dwAvailPhys)
        return ended(refuse(held, NotLargerLine));
    m_current.asked = size->bytes - m_sampler.status().dwAvailPhys;
    held.way = chooseWay(*size);
    m_current.group = held.way->memoryGroup();
    if (const auto refusal = held.way->refusal())
        return ended(refuse(held, *refusal));
    // A table of an older version without the line names no way, as it gives no summary.
    const RunWay::Entry way = held.way->wayEntry();
    if (m_language.lines().size() > way.line && !logEntry(way.line, way.arguments))
        return Step::Failed;
    const RunWay::Plan plan = held.way->plan();
    m_panel.setLblPages(formatMask(plan.steps));
    m_panel.setLblBytesToFree(formatMask(plan.bytes));
    m_panel.setLblCantFreeVisible(false);
    m_panel.setProgressMax(progressCount(plan.steps));
    m_panel.setProgressVisible(true);
    m_panel.setProgressValue(0);
    if (!held.way->prepare(m_panel))
        return ended(refuse(held, held.way->refusedLine()));
    m_window.repaintNow();
    m_window.setBusyPointer(true);
    held.busy = true;
    startWork(*held.way);
    return Step::Working;
}

OptimizeEngine::Step OptimizeEngine::afterWork() {
    Held& held = m_held;
    const RunWay::Outcome outcome = held.way->outcome();
    switch (outcome.kind) {
    case RunWay::Outcome::Kind::Failed:
        return Step::Failed;
    case RunWay::Outcome::Kind::Refused:
        m_window.setBusyPointer(false);
        held.busy = false;
        return ended(refuse(held, outcome.note ? outcome.note->line : NoMemoryLine));
    case RunWay::Outcome::Kind::Completed:
        break;
    }
    held.way.reset();
    m_panel.setProgressValue(0);
    if (outcome.note && m_language.lines().size() > outcome.note->line &&
        !logEntry(outcome.note->line, outcome.note->arguments))
        return Step::Failed;
    return ended(report(held));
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

std::unique_ptr<RunWay> OptimizeEngine::chooseWay(const Size& size) {
    // Asked afresh at each run: the group, and whether there is one, may change meanwhile.
    if (m_state.preferences().kernelReclaim) {
        if (auto reclaim = m_memory.kernelReclaim()) {
            // What a block would push out: of its bytes, the available part was free already.
            return std::make_unique<ReclaimWay>(std::move(reclaim), m_memory,
                                                size.bytes - m_sampler.status().dwAvailPhys);
        }
    }
    return std::make_unique<BlockWay>(m_memory, size.granularity, size.granules);
}

bool OptimizeEngine::logEntry(int n, const QStringList& arguments) {
    const auto text = line(n);
    if (!text)
        return false;
    m_log.append(m_language.fill(*text, arguments));
    return true;
}

void OptimizeEngine::startWork(RunWay& way) {
    // The work touches nothing but what the way holds and the counter of its steps, which
    // the GUI thread reads to show the progress.
    m_done.store(0, std::memory_order_relaxed);
    m_shown = 0;
    // The last run's thread has ended; its object may still be on the way out of its signal.
    if (m_work)
        m_work.release()->deleteLater();
    m_work = std::make_unique<WorkThread>();
    connect(m_work.get(), &WorkThread::finished, this, &OptimizeEngine::workEnded);
    m_work->start([this, &way] { way.work(m_done); }, [this] { showProgress(); },
                  ProgressIntervalMs);
}

void OptimizeEngine::showProgress() {
    const int value = progressCount(m_done.load(std::memory_order_relaxed));
    if (value != m_shown)
        m_panel.setProgressValue(m_shown = value);
}

bool OptimizeEngine::report(Held& held) {
    // The closing sample rewrites the rows and runs the level watcher, inside this run.
    enter(Phase::Reporting);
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
        m_current.message = summary(m_language, m_language.LineText(SummaryLine), m_current.before,
                                    m_current.after);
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
