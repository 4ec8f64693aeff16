#pragma once

#include "MemoryServices.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>

namespace tavlin {

/// Samples the system's memory report and publishes it as the texts of the eight statistics
/// rows: row 0 the memory load, rows 1 to 6 the figures in bytes, row 7 the allocation
/// granularity. The row texts are what the rest of the program reads back; every change of
/// a row's text is announced at once, before the next row is written.
class MemorySampler : public QObject {
    Q_OBJECT
public:
    static constexpr int RowCount = 8;
    /// What a row holds before its first value: no number.
    static constexpr const char* Placeholder = "Label1";
    static constexpr int DefaultIntervalMs = 1000;

    explicit MemorySampler(MemoryServices& memory, QObject* parent = nullptr);

    const QString& row(int index) const { return m_rows.at(index); }
    /// Caption of row 7, set together with its value.
    const QString& granularityCaption() const { return m_granularityCaption; }
    /// The report of the last sample; zeros before the first.
    const MemoryStatus& status() const { return m_status; }
    /// Allocation granularity in bytes; 0 until readGranularity.
    std::int64_t granularity() const { return m_granularity; }

    /// Reads and keeps the allocation granularity.
    void readGranularity();
    /// Gives row 7 its caption and the formatted granularity.
    void showGranularity();
    /// Takes one sample and writes rows 0 to 6, in order. A report without physical memory
    /// (the figures could not be read) changes nothing.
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
    /// The text of row `index` changed.
    void rowChanged(int index);
    /// The text of the refresh-interval field changed.
    void txtRefreshChanged(const QString& text);

private:
    /// A figure's formatted text, as one row of the memory report.
    struct FigureText {
        std::int64_t value = 0;
        QString text;
        bool valid = false;
    };

    void setRow(int index, const QString& text);
    /// The text of row `index` (0 to 6) for `value`: the formatted figure, with " Bytes" after
    /// rows 1 to 6. Formatting in the locale is the costliest step of a sample while most
    /// figures stay the same from one sample to the next, so a row's text is formatted again
    /// only when its value or the locale changed.
    QString figureText(int index, std::int64_t value);

    MemoryServices& m_memory;
    MemoryStatus m_status;
    std::int64_t m_granularity = 0;
    std::array<QString, RowCount> m_rows;
    std::array<FigureText, RowCount - 1> m_figureTexts;
    QLocale m_figureLocale;
    QString m_granularityCaption = QString::fromLatin1(Placeholder);
    QString m_txtRefresh = QStringLiteral("1000");
    QTimer m_timer;
};

} // namespace tavlin
