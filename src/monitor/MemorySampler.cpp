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
    m_status = m_memory.globalMemoryStatus();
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
    const auto interval = readWholeNumber<int>(text);
    if (!interval || *interval <= 0)
        return;
    m_timer.stop();
    m_timer.setInterval(*interval);
    m_timer.start();
}

} // namespace tavlin
