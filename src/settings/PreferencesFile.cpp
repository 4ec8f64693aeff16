#include "PreferencesFile.h"

#include "FileReplace.h"
#include "IniText.h"

#include <QFileInfo>

#include <optional>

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

} // namespace

Preferences read(const QString& path) {
    Preferences preferences;
    const IniText text(readBytes(path).value_or(QByteArray()));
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
    return replaceFile(path, text.bytes());
}

} // namespace tavlin::PreferencesFile
