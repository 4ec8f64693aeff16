#include "LanguageTable.h"

#include "FileNames.h"
#include "LanguageChooser.h"
#include "TextDirection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace tavlin {

namespace {

// The characters of Windows-1252 at 0x80 to 0x9F; the rest of the code page is Latin-1.
// Bytes that the code page leaves undefined keep their Latin-1 control character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? QChar(kCp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return decodeCp1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

QStringList LanguageTable::parse(const QByteArray& bytes, bool complete) {
    // CR is byte 0x0D in UTF-8 and in Windows-1252 alike, and never part of another character,
    // so the complete lines end at the last CR byte whatever the encoding turns out to be.
    const QString text = decode(complete ? bytes : bytes.first(bytes.lastIndexOf('\r') + 1));
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (text.at(i) != QLatin1Char('\r'))
            continue;
        const QString line = text.mid(start, i - start);
        lines.append(line.isEmpty() ? QStringLiteral(" ") : line);
        if (i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QStringList LanguageTable::readFile(const QString& path) {
    // Only an ordinary file: opening a pipe waits for a writer, and a device may never end.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes;
    bool complete = true;
    while (!file.atEnd()) {
        if (bytes.size() >= MaxFileBytes) {
            complete = false;
            break;
        }
        const QByteArray chunk = file.read(std::min<qint64>(1 << 16, MaxFileBytes - bytes.size()));
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError) {
            complete = false;
            break;
        }
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return parse(bytes, complete);
}

void LanguageTable::fillGaps(QStringList& lines, const QStringList& fallback) {
    const auto blank = [](const QString& line) { return line.trimmed().isEmpty(); };
    for (qsizetype n = 0; n < fallback.size(); ++n) {
        if (n >= lines.size())
            lines.append(fallback.at(n));
        else if (blank(lines.at(n)) && !blank(fallback.at(n)))
            lines[n] = fallback.at(n);
    }
}

void LanguageTable::Set_Language(const QString& dir) {
    m_selected = -1;
    const QString base = dir.isEmpty() ? QDir::currentPath() : dir;
    m_lines = readFile(findNoCase(base, QString::fromLatin1(FileName)));

    const QString lang = findNoCase(base, QString::fromLatin1(LanguageChooser::FolderName));
    const auto installed = [&lang](const QString& name) {
        return readFile(findNoCase(findNoCase(lang, name), name + QStringLiteral(".drv")));
    };
    // Line 5 comes from a file anyone can write: it names a folder under lang, nothing else.
    const QString name = m_lines.value(NameLine);
    if (LanguageChooser::isPlainName(name))
        fillGaps(m_lines, installed(name));
    fillGaps(m_lines, installed(QString::fromLatin1(FallbackLanguage)));
    m_direction = languageDirection(m_lines);
}

QString LanguageTable::fill(const QString& pattern, const QStringList& arguments) const {
    return fillArguments(pattern, arguments, m_direction);
}

bool LanguageTable::SelectLine(int n) {
    if (n < 0 || n >= m_lines.size())
        return false;
    m_selected = n;
    return true;
}

QString LanguageTable::SelectedText() const {
    return m_selected < 0 ? QString() : m_lines.at(m_selected);
}

QString LanguageTable::LineText(int n) {
    SelectLine(n);
    return SelectedText();
}

QString LanguageTable::numberedMessage(int n) {
    SelectLine(n);
    return QStringLiteral("(%1) ").arg(SelectedIndex()) + SelectedText();
}

} // namespace tavlin
