/*
 * Edits INI text while keeping every untouched byte. The constructor splits the input into lines,
 * each with its own line end, and remembers a UTF-8 byte order mark, so bytes() returns the input
 * unchanged until setValue() rewrites or inserts lines. Group and key names match without regard
 * to case, and keys before the first header belong to the empty group.
 */
#include "IniText.h"

#include <optional>

namespace tavlin {

namespace {

constexpr QByteArrayView kByteOrderMark = "\xEF\xBB\xBF";
#ifdef Q_OS_WIN
constexpr QByteArrayView kSystemLineEnd = "\r\n";
#else
constexpr QByteArrayView kSystemLineEnd = "\n";
#endif

bool sameName(QByteArrayView a, QByteArrayView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isComment(const QByteArray& trimmed) {
    return trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#');
}

/// The group a header line opens; none for any other line.
std::optional<QByteArray> headerOf(const QByteArray& text) {
    const QByteArray trimmed = text.trimmed();
    if (!trimmed.startsWith('['))
        return std::nullopt;
    // Example: "[ Main ] ; x" gives "Main"; without a closing bracket, the rest of the line is the
    // name.
    const qsizetype close = trimmed.indexOf(']');
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct Entry {
    QByteArray key;
    QByteArray value;
};

/// The key and value of a key line; none for any other line.
std::optional<Entry> entryOf(const QByteArray& text) {
    const QByteArray trimmed = text.trimmed();
    const qsizetype equals = trimmed.indexOf('=');
    if (isComment(trimmed) || trimmed.startsWith('[') || equals < 0)
        return std::nullopt;
    QByteArray value = trimmed.mid(equals + 1).trimmed();
    // A quoted value ends at its closing quote, so key = "a;b" ; c gives a;b. An unquoted value
    // stops at the first semicolon, so k = 5 ; note gives 5.
    if (const qsizetype close = value.indexOf('"', 1); value.startsWith('"') && close > 0)
        value = value.mid(1, close - 1);
    else if (const qsizetype comment = value.indexOf(';'); comment >= 0)
        value = value.left(comment).trimmed();
    return Entry{trimmed.left(equals).trimmed(), value};
}

} // namespace

IniText::IniText(const QByteArray& bytes) {
    QByteArrayView rest(bytes);
    if (rest.startsWith(kByteOrderMark)) {
        m_byteOrderMark = kByteOrderMark.toByteArray();
        rest = rest.sliced(kByteOrderMark.size());
    }
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != '\r' && rest[end] != '\n')
            ++end;
        // A \r\n pair is one line end of two bytes and a lone \r or \n is one byte; the last line
        // may have no end. Example: "a\r\nb" gives ("a", "\r\n") and ("b", "").
        qsizetype endSize = end < rest.size() ? 1 : 0;
        if (end + 1 < rest.size() && rest[end] == '\r' && rest[end + 1] == '\n')
            endSize = 2;
        m_lines.append({rest.first(end).toByteArray(), rest.sliced(end, endSize).toByteArray()});
        rest = rest.sliced(end + endSize);
    }
    // New lines copy the first line's end so the file keeps its style; a file that is empty or a
    // single unterminated line uses the system's line end.
    m_lineEnd = m_lines.isEmpty() || m_lines.first().end.isEmpty() ? kSystemLineEnd.toByteArray()
                                                                   : m_lines.first().end;
}

QList<QByteArray> IniText::values(QByteArrayView group, QByteArrayView key) const {
    QList<QByteArray> found;
    // A header "[]" also matches the empty group, since its name compares equal.
    bool inGroup = group.isEmpty();
    for (const Line& line : m_lines) {
        if (const auto header = headerOf(line.text)) {
            inGroup = sameName(*header, group);
        } else if (const auto entry = entryOf(line.text); entry && inGroup) {
            if (sameName(entry->key, key))
                found.append(entry->value);
        }
    }
    return found;
}

void IniText::setValue(QByteArrayView group, QByteArrayView key, QByteArrayView value) {
    const QByteArray text = key.toByteArray() + '=' + value.toByteArray();
    bool inGroup = group.isEmpty();
    bool found = false;
    // insertAt ends up after the group's last key line, or right after its first header when the
    // group has no keys. Every key line that matches is rewritten, duplicates included.
    qsizetype insertAt = inGroup ? 0 : -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (const auto header = headerOf(m_lines[i].text)) {
            inGroup = sameName(*header, group);
            if (inGroup && insertAt < 0)
                insertAt = i + 1;
        } else if (const auto entry = entryOf(m_lines[i].text); entry && inGroup) {
            insertAt = i + 1;
            if (sameName(entry->key, key)) {
                m_lines[i].text = text;
                found = true;
            }
        }
    }
    if (found)
        return;
    if (insertAt < 0) {
        insertAt = m_lines.size();
        // A missing group is appended at the end, after a blank line unless the text already ends
        // with one.
        if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
            insert(insertAt++, {});
        insert(insertAt++, '[' + group.toByteArray() + ']');
    }
    insert(insertAt, text);
}

void IniText::insert(qsizetype at, const QByteArray& text) {
    // The line before may be the last one, without a line end of its own.
    if (at > 0 && m_lines[at - 1].end.isEmpty())
        m_lines[at - 1].end = m_lineEnd;
    m_lines.insert(at, {text, m_lineEnd});
}

QByteArray IniText::bytes() const {
    QByteArray bytes = m_byteOrderMark;
    for (const Line& line : m_lines)
        bytes += line.text + line.end;
    return bytes;
}

} // namespace tavlin
