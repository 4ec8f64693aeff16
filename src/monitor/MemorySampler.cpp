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
    // Each row reads m_status anew: a level-watcher run caused by an earlier row may have taken
    // a nested sample, and the rows then go on with its figures.
    setRow(0, figureText(0, m_status.dwMemoryLoad));
    setRow(1, figureText(1, m_status.dwTotalPhys));
    setRow(2, figureText(2, m_status.dwAvailPhys));
    setRow(3, figureText(3, m_status.dwTotalPageFile));
    setRow(4, figureText(4, m_status.dwAvailPageFile));
    setRow(5, figureText(5, m_status.dwTotalVirtual));
    setRow(6, figureText(6, m_status.dwAvailVirtual));
}

QString MemorySampler::figureText(int index, std::int64_t value) {
    const QLocale locale;
    if (locale != m_figureLocale) {
        m_figureLocale = locale;
        for (FigureText& figure : m_figureTexts)
            figure.valid = false;
    }
    FigureText& figure = m_figureTexts.at(index);
    if (!figure.valid || figure.value != value) {
        figure.value = value;
        figure.text = index == 0 ? formatMask(value) : formatMask(value) + kBytes;
        figure.valid = true;
    }
    return figure.text;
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
