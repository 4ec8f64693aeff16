#include "ActivityLog.h"

#include "Version.h"

#include <QDateTime>
#include <QLocale>

namespace tavlin {

QString ActivityLog::timestamp() {
    const QLocale locale;
    const QDate date = QDate::currentDate();
    const QTime time = QTime::currentTime();
    // The long time format of a locale may name the time zone; the log shows the time only.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t')).replace(QLatin1String("  "), QLatin1String(" "));
    return locale.toString(date, QLocale::ShortFormat) + QStringLiteral(", ") +
           locale.toString(time, timeFormat.trimmed());
}

QString ActivityLog::separator() {
    return QString(42, QLatin1Char('='));
}

QString ActivityLog::versionEntry() {
    return QStringLiteral(" Tavlin %1.%2.%3 log")
        .arg(kProgramVersion.major)
        .arg(kProgramVersion.minor)
        .arg(kProgramVersion.revision);
}

void ActivityLog::append(const QString& entry) {
    if (m_entries.size() >= MaxEntries) {
        beginRemoveRows({}, 0, 0);
        m_entries.removeFirst();
        endRemoveRows();
    }
    const int row = static_cast<int>(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append(entry);
    endInsertRows();
}

void ActivityLog::writeHeader() {
    append(separator());
    append(versionEntry());
    append(QStringLiteral(" Started at ") + timestamp());
    append(separator());
}

void ActivityLog::clear() {
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void ActivityLog::clearAndWriteHeader() {
    clear();
    writeHeader();
}

int ActivityLog::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant ActivityLog::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size() || role != Qt::DisplayRole)
        return {};
    return m_entries.at(index.row());
}

} // namespace tavlin
