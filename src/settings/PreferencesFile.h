#pragma once

#include "Preferences.h"

#include <QString>

#include <optional>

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
///   [Hotkey]
///   Run=Ctrl+Alt+M        the key combination that starts a run from anywhere on the desktop,
///                         in QKeySequence's portable text; empty: none
///
/// A flag is `true` or `false` (also `1` or `0`, in any case). `Run` is one key chord, a key
/// with or without modifiers; several chords or words that name no key are no shortcut. A
/// missing file, or a value that is neither, keeps the default of that option (off, but
/// KernelReclaim on and Run Ctrl+Alt+M). Every line stands by itself: a damaged or foreign line
/// (a comment, a key of another version, a header without its `]`) costs only itself, and a
/// save keeps it as it was. So do the lines of `Run` while they still read as the shortcut
/// saved: a damaged one stays until the user sets another shortcut, and a file without the key
/// gets it only then.
namespace PreferencesFile {

inline constexpr const char* FileName = "PREFERENCES.INI";

/// The preferences that the file at `path` holds, with the defaults for what it lacks or
/// cannot be read. Where a key is written more than once, its last flag counts.
Preferences read(const QString& path);
/// Sets Tavlin's keys in the file at `path` (every line of each) and keeps its other lines;
/// missing keys and groups are added. `Run` is left as it is where the file reads as the
/// shortcut to save. The file is replaced as a whole (QSaveFile), so that a
/// failure leaves the previous file. True exactly when the new file is in place; false,
/// changing nothing, also when a file in its place cannot be read.
bool write(const QString& path, const Preferences& preferences);
/// The shortcut `text` stands for, in portable text (spaces and case as QKeySequence writes
/// them): empty for none when `text` is blank; nothing when it is no single key chord.
std::optional<QString> shortcutOf(const QString& text);

} // namespace PreferencesFile

} // namespace tavlin
