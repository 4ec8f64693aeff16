/*
 * Each timer tick reads the sampler's last load, shifts both histories one slot towards slot 0,
 * stores the load and the pressure in slot 99 and announces recorded().
 */
#include "LoadGraph.h"

#include "MemorySampler.h"

#include <algorithm>
#include <limits>

namespace tavlin {

LoadGraph::LoadGraph(const MemorySampler& sampler, QObject* parent)
    : QObject(parent), m_sampler(sampler) {
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LoadGraph::Timer_Graph_Timer);
}

void LoadGraph::start() {
    // Timer_Graph() exposes the timer, so its interval may have been changed; this puts it back to
    // 1000 ms.
    m_timer.setInterval(IntervalMs);
    m_timer.start();
}

std::int32_t LoadGraph::loadValue(const MemorySampler& sampler) {
    if (!sampler.hasSample())
        return 0;
    const std::int64_t load = sampler.status().dwMemoryLoad;
    if (load < std::numeric_limits<std::int32_t>::min() ||
        load > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(load);
}

void LoadGraph::Timer_Graph_Timer() {
    UpdateGraph(loadValue(m_sampler), true);
}

void LoadGraph::UpdateGraph(std::int32_t BAR_HEIGHT, bool isScrollStyle) {
    if (isScrollStyle)
        ScrollStyle(BAR_HEIGHT);
}

void LoadGraph::ScrollStyle(std::int32_t BAR_HEIGHT) {
    ShiftHistory();
    m_loadHistory[HistorySize - 1] = BAR_HEIGHT;
    // Before the first sample the slot stays empty, just as its load slot holds 0.
    m_pressureHistory[HistorySize - 1] =
        m_sampler.hasSample() ? m_sampler.status().memoryPressure : std::nullopt;
    emit recorded();
}

void LoadGraph::ShiftHistory() {
    // Copying forward onto a range that starts earlier may overlap its source.
    std::copy(m_loadHistory.begin() + 1, m_loadHistory.end(), m_loadHistory.begin());
    std::copy(m_pressureHistory.begin() + 1, m_pressureHistory.end(), m_pressureHistory.begin());
}

} // namespace tavlin
