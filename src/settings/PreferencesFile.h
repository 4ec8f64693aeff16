#pragma once

#include "Preferences.h"

#include <QString>

namespace tavlin {

/// PREFERENCES.INI, the second options file, beside TAVLIN.INI in the data folder. TAVLIN.INI
/// keeps its one fixed line; the options it has no room for are kept here, in Qt's INI format
/// (QSettings), one `key=value` per line under a group:
///
///   [Tray]
///   ShowLoad=false        the tray icon shows the memory load as digits
///   [Notifications]
///   Quiet=false           no desktop notification after a run
///   [Optimisation]
///   KernelReclaim=true    a run lets the kernel reclaim memory where the session allows it;
///                         false: it writes a block
///
/// A value is `true` or `false` (also `1` or `0`). A missing file, a damaged one or a value
/// that is neither keeps the default of that option (off, but KernelReclaim on).
namespace PreferencesFile {

inline constexpr const char* FileName = "PREFERENCES.INI";

/// The preferences that the file at `path` holds, with the defaults for what it lacks.
Preferences read(const QString& path);
/// Replaces the file at `path` as a whole (QSettings writes it through QSaveFile), so that a
/// failure leaves the previous file. True when written.
bool write(const QString& path, const Preferences& preferences);

} // namespace PreferencesFile

} // namespace tavlin
