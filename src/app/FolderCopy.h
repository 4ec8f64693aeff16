#pragma once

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

} // namespace tavlin
