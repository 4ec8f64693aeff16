/*
 * Resolves a name inside a folder without regard to case. A path that exists as written wins;
 * otherwise the first entry in name order that matches, hidden ones included.
 */
#include "FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace tavlin {

QString findNoCase(const QString& dir, const QString& name) {
    const QDir folder(dir);
    if (QFileInfo::exists(folder.filePath(name)))
        return folder.filePath(name);
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return folder.filePath(name);
}

bool fileExistsNoCase(const QString& dir, const QString& name) {
    const QFileInfo info(findNoCase(dir, name));
    // A hidden match counts as absent here, though findNoCase returns its path.
    return info.exists() && info.isFile() && !info.isHidden();
}

} // namespace tavlin
