#pragma once

#include <QFileInfo>
#include <QString>

namespace tavlin {

/// Copies the folder `from` with everything below it into `to`, which must not exist yet.
/// False at the first entry that cannot be copied (an unreadable file, a dangling link, a
/// full disk); what was copied until then stays, for the caller to remove.
bool copyFolder(const QString& from, const QString& to);

/// True when the folders `a` and `b` hold the same entries under the same names (compared
/// with case) and every file the same bytes. Entries that cannot be read make the folders
/// differ, so that a copy is tried again.
bool sameFolders(const QString& a, const QString& b);

/// True when `entry` is a link of any kind: a symbolic link (also one that leads nowhere) or a
/// Windows junction. What a link leads to is not the folder's it lies in.
bool isLink(const QFileInfo& entry);

/// Removes `path` with everything below it. A link, at `path` or anywhere below it, is removed
/// itself and never followed, so that nothing outside `path` is deleted. True when nothing is
/// left under that name, also when there was nothing.
bool removeTree(const QString& path);

} // namespace tavlin
