#include "RunCost.h"

#include "ActivityLog.h"
#include "LanguageTable.h"
#include "Numbers.h"
#include "OptimizeEngine.h"

namespace tavlin {

namespace {

/// What was read back between two readings of the same counters; nothing where they went
/// backwards or are not of one kind.
std::optional<ReadBacks> costSince(const ReadBacks& start, const ReadBacks& end) {
    // Counters that went backwards, or that changed their kind, were made anew.
    if (start.split() != end.split())
        return std::nullopt;
    if (!end.split()) {
        if (*end.unsplit < *start.unsplit)
            return std::nullopt;
        ReadBacks cost;
        cost.unsplit = *end.unsplit - *start.unsplit;
        return cost;
    }
    if (end.fromSwap < start.fromSwap || end.fromFiles < start.fromFiles)
        return std::nullopt;
    return ReadBacks{end.fromSwap - start.fromSwap, end.fromFiles - start.fromFiles};
}

} // namespace

RunCost::RunCost(OptimizeEngine& engine, MemoryServices& memory, ActivityLog& log,
                 LanguageTable& language, int measureMs, QObject* parent)
    : QObject(parent), m_engine(engine), m_memory(memory), m_log(log), m_language(language) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(measureMs);
    connect(&m_timer, &QTimer::timeout, this, &RunCost::measure);
    connect(&m_engine, &OptimizeEngine::runEnded, this, &RunCost::runEnded);
    // The next run's own pages would count as this one's.
    connect(&m_engine, &OptimizeEngine::phaseChanged, this, [this](OptimizeEngine::Phase phase) {
        if (phase == OptimizeEngine::Phase::Freeing && m_timer.isActive()) {
            m_timer.stop();
            emit measured({});
        }
    });
}

void RunCost::runEnded() {
    const OptimizeEngine::Record& run = m_engine.lastRun();
    if (run.end != OptimizeEngine::End::Completed)
        return;
    const auto start = m_memory.readBacks(run.group);
    if (!start)
        return;
    m_group = run.group;
    m_start = *start;
    m_timer.start();
}

void RunCost::measure() {
    const auto end = m_memory.readBacks(m_group);
    const auto cost = end ? costSince(m_start, *end) : std::nullopt;
    if (!cost) {
        emit measured({});
        return;
    }
    const QString pattern = m_language.lines().value(CostLine);
    const QString line =
        pattern.isEmpty() ? QString() : m_language.fill(pattern, {megabytesText(cost->total())});
    // Where only the total is known, the line says it all: its tooltip adds no figures.
    if (!line.isEmpty())
        m_log.append(line, cost->split() ? m_language.fill(m_language.lines().value(FiguresLine),
                                                           {megabytesText(cost->fromSwap),
                                                            megabytesText(cost->fromFiles)})
                                         : QString());
    emit measured(line);
}

} // namespace tavlin
