#include "MemorySampler.h"

#include "Numbers.h"

namespace tavlin {

namespace {
const QString kBytes = QStringLiteral(" Bytes");
}

MemorySampler::MemorySampler(MemoryServices& memory, QObject* parent)
    : QObject(parent), m_memory(memory) {
    m_rows.fill(QString::fromLatin1(Placeholder));
    connect(&m_timer, &QTimer::timeout, this, &MemorySampler::RefreshMemStat);
}

void MemorySampler::setRow(int index, const QString& text) {
    if (m_rows.at(index) == text)
        return;
    m_rows.at(index) = text;
    emit rowChanged(index);
}

void MemorySampler::readGranularity() {
    m_granularity = m_memory.allocationGranularity();
}

void MemorySampler::showGranularity() {
    m_granularityCaption = QStringLiteral("Allocation granularity");
    setRow(7, formatMask(m_granularity) + kBytes);
}

void MemorySampler::RefreshMemStat() {
    const MemoryStatus status = m_memory.globalMemoryStatus();
    // A report without physical memory is no report (the system's figures could not be
    // read): the rows keep the last sample instead of showing a machine with nothing in use,
    // which the level watcher would take for all memory free.
    if (status.dwTotalPhys <= 0)
        return;
    m_status = status;
    setRow(0, formatMask(m_status.dwMemoryLoad));
    setRow(1, formatMask(m_status.dwTotalPhys) + kBytes);
    setRow(2, formatMask(m_status.dwAvailPhys) + kBytes);
    setRow(3, formatMask(m_status.dwTotalPageFile) + kBytes);
    setRow(4, formatMask(m_status.dwAvailPageFile) + kBytes);
    setRow(5, formatMask(m_status.dwTotalVirtual) + kBytes);
    setRow(6, formatMask(m_status.dwAvailVirtual) + kBytes);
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
