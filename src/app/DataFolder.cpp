#include "DataFolder.h"

#include "FileNames.h"
#include "FolderCopy.h"
#include "LanguageRefresh.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace tavlin {

namespace {

constexpr const char* kMarker = "START.1ST";
constexpr const char* kLanguageFile = "LANGUAGE.DRV";
constexpr const char* kLanguages = "lang";
/// How long a start waits for another one that is making or refreshing the folder, in ms.
/// Copying the languages takes a fraction of a second; a lock whose owner has ended is taken
/// over at once.
constexpr int kLockWaitMs = 30000;

bool writeMarker(const QString& folder) {
    QFile marker(QDir(folder).filePath(QLatin1String(kMarker)));
    return marker.open(QIODevice::WriteOnly);
}

bool sameFolder(const QString& a, const QString& b) {
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

} // namespace

const char* const DataFolder::LanguagesFromProgram = TAVLIN_LANGUAGES_FROM_PROGRAM;

QString DataFolder::choose(const QString& programDir, const QString& localAppData) {
    if (fileExistsNoCase(programDir, QLatin1String(PortableMarker)))
        return QDir(programDir).absolutePath();
    if (localAppData.isEmpty())
        return {};
    return QDir(localAppData).absoluteFilePath(QStringLiteral("Tavlin"));
}

QString DataFolder::shippedLanguages(const QString& programDir) {
    return QDir::cleanPath(QDir(programDir).absoluteFilePath(QLatin1String(LanguagesFromProgram)));
}

bool DataFolder::prepare(const QString& folder, const QString& programDir) {
    return prepareWith(folder, findNoCase(programDir, QLatin1String(kLanguages)));
}

bool DataFolder::prepareWith(const QString& folder, const QString& languages) {
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (info.isDir() && sameFolder(languages, findNoCase(folder, QLatin1String(kLanguages))))
        return true; // a portable copy: its languages are its own
    if (!QDir().mkpath(info.absolutePath()))
        return info.isDir();

    QLockFile lock(QDir::cleanPath(info.absoluteFilePath()) + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return QFileInfo(folder).isDir(); // usable, if not refreshed
    return make(folder, languages);
}

bool DataFolder::make(const QString& folder, const QString& languages) {
    const QFileInfo info(folder);
    if (info.isDir()) {
        if (!fileExistsNoCase(folder, QLatin1String(kMarker)) &&
            !fileExistsNoCase(folder, QLatin1String(kLanguageFile)))
            writeMarker(folder);
        LanguageRefresh::refresh(languages, findNoCase(folder, QLatin1String(kLanguages)));
        return true;
    }
    // A file, or a link to nothing, in the folder's place is not ours to replace.
    if (info.exists() || info.isSymLink())
        return false;

    // The lock keeps other starts away, so what lies under this name is left over from a
    // start that was cut short; a link there is removed, not followed.
    const QString partial = QDir::cleanPath(info.absoluteFilePath()) + QStringLiteral(".new");
    removeTree(partial);
    // A language that cannot be copied is left out; the next start's refresh copies it.
    const bool made = QDir().mkpath(QDir(partial).filePath(QLatin1String(kLanguages)));
    if (made) {
        LanguageRefresh::refresh(languages, QDir(partial).filePath(QLatin1String(kLanguages)));
        if (writeMarker(partial) && QDir().rename(partial, folder))
            return true;
    }
    removeTree(partial);
    return false;
}

} // namespace tavlin
