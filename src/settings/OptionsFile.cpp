#include "OptionsFile.h"

#include "AppState.h"
#include "FileNames.h"
#include "FileReplace.h"
#include "LanguageTable.h"
#include "Numbers.h"
#include "Ports.h"
#include "PreferencesFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>

namespace tavlin {

namespace OptionsFile {

namespace {

/// The number padded on the left with "0" to `width`; empty when it does not fit.
std::optional<QString> field(const std::optional<int>& value, int width) {
    if (!value)
        return std::nullopt;
    const QString text = QString::number(*value);
    if (text.size() > width)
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

/// A number field as a signed 16-bit number; 0 when unreadable.
int number(const QString& text) {
    return readWholeNumber<std::int16_t>(text).value_or(0);
}

} // namespace

std::optional<QString> formatLine(const Settings& settings) {
    const auto level1 = field(settings.txt_Level1, LevelWidth);
    const auto level3 = field(settings.txt_Level3, LevelWidth);
    const auto extra = field(settings.Text1, ExtraWidth);
    if (!level1 || !level3 || !extra)
        return std::nullopt;
    return QStringLiteral("0") + QString::number(settings.Check2) +
           QString::number(settings.Check3) + QString::number(settings.Check1) + *level1 + *level3 +
           *extra;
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

Settings parseLine(const QString& line, const Settings& before) {
    Settings settings = before;
    settings.Check1 = flag(line.mid(3, 1)).value_or(before.Check1);
    settings.Check2 = flag(line.mid(1, 1)).value_or(before.Check2);
    settings.Check3 = flag(line.mid(2, 1)).value_or(before.Check3);
    settings.txt_Level1 = number(line.mid(4, LevelWidth));
    settings.txt_Level3 = number(line.mid(7, LevelWidth));
    settings.Text1 = number(line.mid(10, ExtraWidth));
    return settings;
}

} // namespace OptionsFile

void Options_Load(AppState& state, const QString& dir) {
    // A missing file (a first start, or a start from another folder) keeps the start values.
    if (const auto bytes =
            readOrdinaryFile(findNoCase(dir, QString::fromLatin1(OptionsFile::FileName))))
        state.setSettings(OptionsFile::parseLine(OptionsFile::lastLine(*bytes), state.settings()));
    state.setPreferences(
        PreferencesFile::read(findNoCase(dir, QString::fromLatin1(PreferencesFile::FileName))));
}

namespace {

/// What a file held before a save, to put back when the save cannot be completed.
struct Previous {
    bool existed = false;
    QByteArray bytes;
};

std::optional<Previous> readPrevious(const QString& path) {
    if (!QFileInfo::exists(path))
        return Previous{};
    const auto bytes = readOrdinaryFile(path);
    if (!bytes)
        return std::nullopt;
    return Previous{true, *bytes};
}

bool restore(const QString& path, const Previous& previous) {
    return previous.existed ? replaceFile(path, previous.bytes) : QFile::remove(path);
}

/// Writes the line and the preferences, then lets the start at login follow; false with all
/// three as they were.
bool saveAll(const QString& line, const QString& path, const Preferences& preferences,
             const QString& preferencesPath, bool startsAtLogin, const StartAtLogin& startAtLogin) {
    // Read first, so that a file that cannot be read back is never replaced by one that the
    // save could not undo.
    const auto previous = readPrevious(path);
    const auto previousPreferences = readPrevious(preferencesPath);
    if (!previous || !previousPreferences)
        return false;
    // Replaced as a whole, so that a failure at any point leaves the previous settings.
    if (!replaceFile(path, (line + QStringLiteral("\r\n")).toLocal8Bit()))
        return false;
    if (!PreferencesFile::write(preferencesPath, preferences)) {
        restore(path, *previous);
        return false;
    }
    if (!startAtLogin || startAtLogin(startsAtLogin))
        return true;
    // The start at login kept what it was: so do the files. Should even that fail, they hold
    // the settings the user asked for, and the warning still says they were not saved.
    restore(path, *previous);
    restore(preferencesPath, *previousPreferences);
    return false;
}

} // namespace

bool Options_Save(const Settings& settings, const Preferences& preferences, LanguageTable& table,
                  MessageBoxes& messages, const QString& dir, const StartAtLogin& startAtLogin) {
    const auto line = OptionsFile::formatLine(settings);
    const bool saved =
        line &&
        saveAll(*line, findNoCase(dir, QString::fromLatin1(OptionsFile::FileName)), preferences,
                findNoCase(dir, QString::fromLatin1(PreferencesFile::FileName)),
                settings.Check2 == 1, startAtLogin);
    if (saved) {
        // A table without line 92 gives the text of the last line selected: the save
        // succeeded, so it is still confirmed, not reported as a failure.
        messages.show(MessageIcon::Information, table.LineText(OptionsFile::SavedLine));
    } else {
        messages.show(MessageIcon::Exclamation, table.LineText(OptionsFile::SaveFailedLine));
    }
    return saved;
}

} // namespace tavlin
