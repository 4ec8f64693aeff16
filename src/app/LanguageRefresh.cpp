#include "LanguageRefresh.h"

#include "FileNames.h"
#include "FolderCopy.h"

#include <QDir>
#include <QFileInfo>

namespace tavlin {

namespace {

/// The hidden names beside a language folder under which its new copy is made and its old
/// one waits for removal, so that the chooser does not list them.
QString besideName(const QString& folder, const char* suffix) {
    const QFileInfo place(folder);
    return QDir(place.absolutePath())
        .filePath(QLatin1Char('.') + place.fileName() + QLatin1String(suffix));
}

} // namespace

bool LanguageRefresh::replaceFolder(const QString& from, const QString& to) {
    const QFileInfo place(to);
    const QString fresh = besideName(to, ".new");
    const QString old = besideName(to, ".old");
    if (!copyFolder(from, fresh)) {
        removeTree(fresh);
        return false;
    }
    QDir dir;
    const bool hadOld = place.exists() || isLink(place);
    // A file or a link of that name is the user's: it is not replaced by a folder.
    if (hadOld && (!place.isDir() || isLink(place) || !dir.rename(to, old))) {
        removeTree(fresh);
        return false;
    }
    if (!dir.rename(fresh, to)) {
        if (hadOld)
            dir.rename(old, to);
        removeTree(fresh);
        return false;
    }
    removeTree(old);
    return true;
}

bool LanguageRefresh::refresh(const QString& shipped, const QString& target) {
    if (!QFileInfo(shipped).isDir() || !QDir().mkpath(target) || !QFileInfo(target).isDir())
        return false;
    bool complete = true;
    const QStringList folders =
        QDir(shipped).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : folders) {
        const QString from = QDir(shipped).filePath(name);
        const QString to = findNoCase(target, name);
        // Left-overs of an interrupted start; the data folder's lock keeps other starts away.
        // A link left under one of these names goes, and what it leads to stays.
        removeTree(besideName(to, ".new"));
        removeTree(besideName(to, ".old"));
        // Read both copies, not only their sizes: a corrected line may keep a file's size.
        if (sameFolders(from, to))
            continue;
        // A link in a language's place is the user's, as a folder of another name is: it stays
        // as it is, wherever it leads.
        if (isLink(QFileInfo(to))) {
            complete = false;
            continue;
        }
        complete = replaceFolder(from, to) && complete;
    }
    return complete;
}

} // namespace tavlin
