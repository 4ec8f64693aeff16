#include "OptionsFile.h"

#include "AppState.h"
#include "FileNames.h"
#include "FileReplace.h"
#include "LanguageTable.h"
#include "Numbers.h"
#include "Ports.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>

namespace tavlin {

namespace OptionsFile {

namespace {

/// The text padded on the left with "0" to `width`; empty when it does not fit.
std::optional<QString> field(const QString& text, int width) {
    if (text.isEmpty() || text.size() > width)
        return std::nullopt;
    return text.rightJustified(width, QLatin1Char('0'));
}

/// A check state from one character; empty when it is no digit or no check state, so that
/// the setting keeps its value.
std::optional<int> flag(const QString& text) {
    const auto value = readWholeNumber<int>(text);
    if (!value || *value < 0 || *value > 2)
        return std::nullopt;
    return value;
}

/// A number field as the decimal text of a signed 16-bit number; "0" when unreadable.
QString number(const QString& text) {
    return QString::number(readWholeNumber<std::int16_t>(text).value_or(0));
}

} // namespace

std::optional<QString> formatLine(const AppState& state) {
    const auto level1 = field(state.txt_Level1(), LevelWidth);
    const auto level3 = field(state.txt_Level3(), LevelWidth);
    const auto extra = field(state.Text1(), ExtraWidth);
    if (!level1 || !level3 || !extra)
        return std::nullopt;
    // The texts are written as typed: the level watcher and the requests read them as
    // numbers at each use, and the load turns anything unreadable into "0".
    return QStringLiteral("0") + QString::number(state.Check2()) + QString::number(state.Check3()) +
           QString::number(state.Check1()) + *level1 + *level3 + *extra;
}

QString lastLine(const QByteArray& bytes) {
    const QString text = QString::fromLocal8Bit(bytes);
    QString last;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        last = text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        last = text.mid(start);
    return last;
}

void applyLine(AppState& state, const QString& line) {
    // Each field by itself, in this order: the emergency level comes after Check1, so a
    // loaded level that differs from the one shown clears Check1 again.
    if (const auto check1 = flag(line.mid(3, 1)))
        state.setCheck1(*check1);
    if (const auto check2 = flag(line.mid(1, 1)))
        state.setCheck2(*check2);
    if (const auto check3 = flag(line.mid(2, 1)))
        state.setCheck3(*check3);
    state.setTxt_Level1(number(line.mid(4, LevelWidth)));
    state.setTxt_Level3(number(line.mid(7, LevelWidth)));
    state.setText1(number(line.mid(10, ExtraWidth)));
}

} // namespace OptionsFile

void Options_Load(AppState& state, const QString& dir) {
    const QString path = findNoCase(dir, QString::fromLatin1(OptionsFile::FileName));
    // A missing file (a first start, or a start from another folder) keeps the start values.
    // Only an ordinary file is read: a pipe of that name would hold the start-up forever.
    if (!QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;
    OptionsFile::applyLine(state, OptionsFile::lastLine(bytes));
}

void Options_Save(const AppState& state, LanguageTable& table, MessageBoxes& messages,
                  const QString& dir) {
    const auto line = OptionsFile::formatLine(state);
    bool saved = false;
    if (line) {
        // Replaced as a whole, so that a failure at any point leaves the previous settings.
        saved = replaceFile(findNoCase(dir, QString::fromLatin1(OptionsFile::FileName)),
                            (*line + QStringLiteral("\r\n")).toLocal8Bit());
    }
    if (saved) {
        // A table without line 92 gives the text of the last line selected: the save
        // succeeded, so it is still confirmed, not reported as a failure.
        messages.show(MessageIcon::Information, table.LineText(OptionsFile::SavedLine));
    } else {
        messages.show(MessageIcon::Exclamation, table.LineText(OptionsFile::SaveFailedLine));
    }
}

} // namespace tavlin
