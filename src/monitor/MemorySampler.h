#pragma once

#include "MemoryServices.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

namespace tavlin {

/// Samples the system's memory report once a second and publishes it as numbers: one
/// sampled() per sample whose figures changed, with the whole report. The allocation
/// granularity is read once at start-up and announced when it is first shown. Turning the
/// figures into text is the business of whoever shows them.
class MemorySampler : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultIntervalMs = 1000;

    explicit MemorySampler(MemoryServices& memory, QObject* parent = nullptr);

    /// True once a sample has been taken; before that there are no figures to show or use.
    bool hasSample() const { return m_hasSample; }
    /// The report of the last sample; zeros before the first.
    const MemoryStatus& status() const { return m_status; }
    /// Allocation granularity in bytes; 0 until readGranularity.
    std::int64_t granularity() const { return m_granularity; }
    /// True once showGranularity has run.
    bool granularityShown() const { return m_granularityShown; }

    /// Reads and keeps the allocation granularity.
    void readGranularity();
    /// Marks the granularity as shown and announces it (granularityAnnounced), once.
    void showGranularity();
    /// Takes one sample; announces it when its figures differ from the last one. A report
    /// without physical memory (the figures could not be read) changes nothing.
    void RefreshMemStat();

    /// The sampling timer; each tick takes a sample.
    QTimer& Timer1() { return m_timer; }
    /// Starts sampling once a second.
    void startTimer1();
    /// Hidden refresh-interval field, the one copy of its text: a new text is kept and
    /// announced; a whole number above 0 restarts the timer with that interval in
    /// milliseconds, anything else leaves the timer as it is.
    void setTxtRefresh(const QString& text);
    const QString& txtRefresh() const { return m_txtRefresh; }

signals:
    /// A new sample with changed figures. Listeners run at once, in order; one of them may
    /// take a nested sample (a run's closing sample), so a listener that shows the figures
    /// reads status() rather than keeping `status`.
    void sampled(const tavlin::MemoryStatus& status);
    /// The granularity was shown for the first time.
    void granularityAnnounced(std::int64_t granularity);
    /// The text of the refresh-interval field changed.
    void txtRefreshChanged(const QString& text);

private:
    MemoryServices& m_memory;
    MemoryStatus m_status;
    bool m_hasSample = false;
    std::int64_t m_granularity = 0;
    bool m_granularityShown = false;
    QString m_txtRefresh = QStringLiteral("1000");
    QTimer m_timer;
};

} // namespace tavlin
