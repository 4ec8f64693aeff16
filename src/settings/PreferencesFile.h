#pragma once

#include "Preferences.h"

#include <QString>

namespace tavlin {

/// PREFERENCES.INI, the second options file, beside TAVLIN.INI in the data folder. TAVLIN.INI
/// keeps its one fixed line; the options it has no room for are kept here, one `key=value` per
/// line under a group, in the INI form that IniText reads:
///
///   [Tray]
///   ShowLoad=false        the tray icon shows the memory load as digits
///   [Notifications]
///   Quiet=false           no desktop notification after a run
///   [Optimisation]
///   KernelReclaim=true    a run lets the kernel reclaim memory where the session allows it;
///                         false: it writes a block
///
/// A value is `true` or `false` (also `1` or `0`, in any case). A missing file, or a value that
/// is neither, keeps the default of that option (off, but KernelReclaim on). Every line stands
/// by itself: a damaged or foreign line (a comment, a key of another version, a header without
/// its `]`) costs only itself, and a save keeps it as it was.
namespace PreferencesFile {

inline constexpr const char* FileName = "PREFERENCES.INI";

/// The preferences that the file at `path` holds, with the defaults for what it lacks or
/// cannot be read. Where a key is written more than once, its last flag counts.
Preferences read(const QString& path);
/// Sets Tavlin's keys in the file at `path` (every line of each) and keeps its other lines;
/// missing keys and groups are added. The file is replaced as a whole (QSaveFile), so that a
/// failure leaves the previous file. True exactly when the new file is in place; false,
/// changing nothing, also when a file in its place cannot be read.
bool write(const QString& path, const Preferences& preferences);

} // namespace PreferencesFile

} // namespace tavlin
