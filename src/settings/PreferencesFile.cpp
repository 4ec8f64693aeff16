#include "PreferencesFile.h"

#include <QFileInfo>
#include <QSettings>

namespace tavlin::PreferencesFile {

namespace {

const QString kShowLoad = QStringLiteral("Tray/ShowLoad");
const QString kQuiet = QStringLiteral("Notifications/Quiet");
const QString kKernelReclaim = QStringLiteral("Optimisation/KernelReclaim");

/// `true`/`1` or `false`/`0`; anything else keeps `fallback`. QVariant::toBool would take
/// any other word for true.
bool readFlag(const QSettings& file, const QString& key, bool fallback) {
    const QString text = file.value(key).toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return fallback;
}

} // namespace

Preferences read(const QString& path) {
    Preferences preferences;
    if (!QFileInfo(path).isFile())
        return preferences;
    const QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return preferences;
    preferences.loadInIcon = readFlag(file, kShowLoad, preferences.loadInIcon);
    preferences.quietNotifications = readFlag(file, kQuiet, preferences.quietNotifications);
    preferences.kernelReclaim = readFlag(file, kKernelReclaim, preferences.kernelReclaim);
    return preferences;
}

bool write(const QString& path, const Preferences& preferences) {
    QSettings file(path, QSettings::IniFormat);
    // Keys of a later version stay; a damaged file is written anew.
    file.setValue(kShowLoad, preferences.loadInIcon);
    file.setValue(kQuiet, preferences.quietNotifications);
    file.setValue(kKernelReclaim, preferences.kernelReclaim);
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace tavlin::PreferencesFile
