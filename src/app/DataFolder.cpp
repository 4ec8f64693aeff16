#include "DataFolder.h"

#include "FileNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tavlin {

namespace {

/// Copies the folder `from` with everything below it into `to`, which must not exist yet.
bool copyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = QDir(to).filePath(source.relativeFilePath(entry.filePath()));
        const bool copied =
            entry.isDir() ? QDir().mkpath(target) : QFile::copy(entry.filePath(), target);
        if (!copied)
            return false;
    }
    return true;
}

} // namespace

QString DataFolder::choose(const QString& programDir, const QString& localAppData) {
    if (fileExistsNoCase(programDir, QLatin1String(PortableMarker)))
        return QDir(programDir).absolutePath();
    if (localAppData.isEmpty())
        return {};
    return QDir(localAppData).absoluteFilePath(QStringLiteral("Tavlin"));
}

bool DataFolder::prepare(const QString& folder, const QString& programDir) {
    if (folder.isEmpty())
        return false;
    if (QFileInfo(folder).isDir())
        return true;

    const QString partial = QDir::cleanPath(folder) + QStringLiteral(".new");
    QDir(partial).removeRecursively();
    const QString languages = findNoCase(programDir, QStringLiteral("lang"));
    const bool made = QFileInfo(languages).isDir()
                          ? copyTree(languages, QDir(partial).filePath(QStringLiteral("lang")))
                          : QDir().mkpath(partial);
    QFile marker(QDir(partial).filePath(QStringLiteral("START.1ST")));
    if (made && marker.open(QIODevice::WriteOnly)) {
        marker.close();
        if (QDir().rename(partial, folder))
            return true;
    }
    QDir(partial).removeRecursively();
    return QFileInfo(folder).isDir();
}

} // namespace tavlin
