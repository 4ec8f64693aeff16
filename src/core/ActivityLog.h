#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace tavlin {

/// The activity log: one-line entries that are only appended, and removed all together by
/// a clearing. It lives in memory only. At most MaxEntries are kept; past that the oldest
/// entry goes first, so a long-running process does not grow without bound.
class ActivityLog : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int MaxEntries = 10000;

    explicit ActivityLog(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    /// The current date and time as timestamp() below gives them, in the default locale.
    static QString timestamp();
    /// The moment's date in the locale's short date format, ", ", and its time in the
    /// locale's long time format without the time zone (the log shows local time only).
    static QString timestamp(const QDateTime& moment, const QLocale& locale);
    /// The separator entry: 42 equals signs.
    static QString separator();
    /// " Tavlin ", the program's major.minor.revision, " log".
    static QString versionEntry();
    /// Three blanks, written before each level entry and as the first entry of a run.
    static QString blankEntry() { return QStringLiteral("   "); }

    /// Appends one entry at the end; `detail`, where given, is what its tooltip adds.
    void append(const QString& entry, const QString& detail = {});
    /// Separator, version, " Started at " date and time, separator.
    void writeHeader();
    /// Empties the log.
    void clear();
    /// The clear command: empties the log, then writes the header block.
    void clearAndWriteHeader();

    const QStringList& entries() const { return m_entries; }
    /// The detail of entry `row`; empty for most.
    QString detail(int row) const { return m_details.value(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QStringList m_entries;
    QStringList m_details; ///< one for each entry
};

} // namespace tavlin
