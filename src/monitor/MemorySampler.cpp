#include "MemorySampler.h"

#include "Numbers.h"

namespace tavlin {

MemorySampler::MemorySampler(MemoryServices& memory, QObject* parent)
    : QObject(parent), m_memory(memory) {
    connect(&m_timer, &QTimer::timeout, this, &MemorySampler::RefreshMemStat);
}

void MemorySampler::readGranularity() {
    m_granularity = m_memory.allocationGranularity();
}

void MemorySampler::showGranularity() {
    if (m_granularityShown)
        return;
    m_granularityShown = true;
    emit granularityAnnounced(m_granularity);
}

void MemorySampler::RefreshMemStat() {
    const MemoryStatus status = m_memory.globalMemoryStatus();
    // A report without physical memory is no report (the system's figures could not be
    // read): the last sample stays instead of a machine with nothing in use, which the level
    // watcher would take for all memory free.
    if (status.dwTotalPhys <= 0)
        return;
    if (m_hasSample && status == m_status)
        return;
    m_status = status;
    m_hasSample = true;
    // A copy: a listener may take a nested sample, which replaces m_status.
    const MemoryStatus announced = m_status;
    emit sampled(announced);
}

void MemorySampler::startTimer1() {
    m_timer.setInterval(DefaultIntervalMs);
    m_timer.start();
}

void MemorySampler::setTxtRefresh(const QString& text) {
    if (text == m_txtRefresh)
        return;
    m_txtRefresh = text;
    emit txtRefreshChanged(m_txtRefresh);
    const auto interval = readWholeNumber<int>(text);
    if (!interval || *interval <= 0)
        return;
    m_timer.stop();
    m_timer.setInterval(*interval);
    m_timer.start();
}

} // namespace tavlin
