#include "ActivityLog.h"

#include "Version.h"

#include <QDateTime>
#include <QLocale>

namespace tavlin {

namespace {

/// Blanks and the invisible direction marks that some locales put around fields.
bool isBlank(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Format;
}

/// Whether `open` and `close` are the two halves of one pair of brackets.
bool bracketPair(QChar open, QChar close) {
    static const QString opening = QStringLiteral("([{\uFF08\uFF3B\u3010");
    static const QString closing = QStringLiteral(")]}\uFF09\uFF3D\u3011");
    const qsizetype index = opening.indexOf(open);
    return index >= 0 && closing.indexOf(close) == index;
}

bool isListSeparator(QChar c) {
    return c == QLatin1Char(',') || c == QLatin1Char(';') || c == QChar(0x060C) ||
           c == QChar(0xFF0C) || c == QChar(0x3001);
}

void chopBlanks(QString& text) {
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
}

qsizetype skipBlanks(const QString& text, qsizetype from) {
    while (from < text.size() && isBlank(text.at(from)))
        ++from;
    return from;
}

/// A time format in Qt's notation without its time-zone field ("t", "tt" ...) and without the
/// text that only framed it: the blanks around it, the brackets around it, and a comma that
/// led to it at the end of the format. Literal text in quotes stays as it is. The flexible
/// day period "B" of the locale data, which Qt shows as a plain letter, becomes Qt's
/// AM/PM field, so that a 12-hour clock keeps its day period.
QString withoutTimeZone(const QString& format) {
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c == QLatin1Char('\'') || (c != QLatin1Char('t') && c != QLatin1Char('B'))) {
            kept += c;
            continue;
        }
        if (c == QLatin1Char('B')) {
            kept += QLatin1String("AP");
            continue;
        }
        qsizetype next = i + 1;
        while (next < format.size() && format.at(next) == QLatin1Char('t'))
            ++next;
        chopBlanks(kept);
        next = skipBlanks(format, next);
        while (!kept.isEmpty() && next < format.size() &&
               bracketPair(kept.back(), format.at(next))) {
            kept.chop(1);
            chopBlanks(kept);
            next = skipBlanks(format, next + 1);
        }
        if (next == format.size()) {
            while (!kept.isEmpty() && (isBlank(kept.back()) || isListSeparator(kept.back())))
                kept.chop(1);
        } else if (kept.isEmpty()) {
            while (next < format.size() &&
                   (isBlank(format.at(next)) || isListSeparator(format.at(next))))
                ++next;
        } else {
            kept += QLatin1Char(' '); // the field stood between two others
        }
        i = next - 1;
    }
    return kept;
}

} // namespace

QString ActivityLog::timestamp() {
    // One reading of the clock, so that the date and the time belong to the same moment.
    return timestamp(QDateTime::currentDateTime(), QLocale());
}

QString ActivityLog::timestamp(const QDateTime& moment, const QLocale& locale) {
    return locale.toString(moment.date(), QLocale::ShortFormat) + QStringLiteral(", ") +
           locale.toString(moment, withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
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

void ActivityLog::append(const QString& entry, const QString& detail) {
    if (m_entries.size() >= MaxEntries) {
        beginRemoveRows({}, 0, 0);
        m_entries.removeFirst();
        m_details.removeFirst();
        endRemoveRows();
    }
    const int row = static_cast<int>(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append(entry);
    m_details.append(detail);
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
    m_details.clear();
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
