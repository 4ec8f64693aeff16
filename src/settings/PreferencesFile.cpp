#include "PreferencesFile.h"

#include "FileReplace.h"
#include "IniText.h"

#include <QFileInfo>
#include <QKeySequence>

namespace tavlin::PreferencesFile {

namespace {

struct Key {
    const char* group;
    const char* name;
    bool Preferences::*option;
};

/// Tavlin's keys, in the order in which a new file lists their groups.
constexpr Key kKeys[] = {
    {"Tray", "ShowLoad", &Preferences::loadInIcon},
    {"Notifications", "Quiet", &Preferences::quietNotifications},
    {"Optimisation", "KernelReclaim", &Preferences::kernelReclaim},
};

constexpr const char* kShortcutGroup = "Hotkey";
constexpr const char* kShortcutKey = "Run";

/// `true`/`1` or `false`/`0`, in any case; none for anything else (any other word would be
/// a guess).
std::optional<bool> flagOf(const QByteArray& value) {
    const QByteArray text = value.toLower();
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    return std::nullopt;
}

/// The bytes of the file at `path`: empty when there is none, none when something else is in
/// its place or it cannot be read.
std::optional<QByteArray> readBytes(const QString& path) {
    if (!QFileInfo::exists(path))
        return QByteArray();
    return readOrdinaryFile(path);
}

/// The shortcut of the last value of `Run` in `text` that is one; the default without one.
QString shortcutIn(const IniText& text) {
    const QList<QByteArray> values = text.values(kShortcutGroup, kShortcutKey);
    for (auto value = values.crbegin(); value != values.crend(); ++value)
        if (const auto shortcut = shortcutOf(QString::fromUtf8(*value)))
            return *shortcut;
    return Preferences().runShortcut;
}

} // namespace

std::optional<QString> shortcutOf(const QString& text) {
    if (text.trimmed().isEmpty())
        return QString();
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // Words that name no key read as Qt::Key_unknown; a lone modifier is no key to press.
    if (sequence.count() != 1)
        return std::nullopt;
    const Qt::Key key = sequence[0].key();
    if (key == Qt::Key_unknown || key == Qt::Key_Control || key == Qt::Key_Alt ||
        key == Qt::Key_Shift || key == Qt::Key_Meta)
        return std::nullopt;
    return sequence.toString(QKeySequence::PortableText);
}

Preferences read(const QString& path) {
    Preferences preferences;
    const IniText text(readBytes(path).value_or(QByteArray()));
    preferences.runShortcut = shortcutIn(text);
    for (const Key& key : kKeys) {
        // A key written more than once: the last value that is a flag counts.
        const QList<QByteArray> values = text.values(key.group, key.name);
        for (auto value = values.crbegin(); value != values.crend(); ++value) {
            if (const auto flag = flagOf(*value)) {
                preferences.*key.option = *flag;
                break;
            }
        }
    }
    return preferences;
}

bool write(const QString& path, const Preferences& preferences) {
    // A file that cannot be read is not replaced: its other lines would be lost.
    const auto before = readBytes(path);
    if (!before)
        return false;
    IniText text(*before);
    for (const Key& key : kKeys)
        text.setValue(key.group, key.name, preferences.*key.option ? "true" : "false");
    // A damaged shortcut that the user did not replace stays as it was, to be mended by hand.
    if (shortcutIn(text) != preferences.runShortcut)
        text.setValue(kShortcutGroup, kShortcutKey, preferences.runShortcut.toUtf8());
    return replaceFile(path, text.bytes());
}

} // namespace tavlin::PreferencesFile
