#pragma once

#include <QString>

namespace tavlin {

/// The options that TAVLIN.INI's fixed line has no room for, kept in a second file beside it
/// (PreferencesFile). Each but the kernel's reclaim and the shortcut is off by default, so that
/// a program without the file behaves as one that never had these options; the kernel's reclaim
/// is on, since where the session offers it, it frees memory without writing a block, and the
/// shortcut is set, since a key that is never set is never found.
struct Preferences {
    bool loadInIcon = false;         ///< the tray icon shows the memory load as digits
    bool quietNotifications = false; ///< no desktop notification after a run
    /// A run lets the kernel reclaim memory where the session allows it; off, it writes a block.
    bool kernelReclaim = true;
    /// The key combination that starts a run from anywhere on the desktop, as a tray quick size
    /// does: one chord in QKeySequence's portable text ("Ctrl+Alt+M"); empty for none.
    QString runShortcut = QStringLiteral("Ctrl+Alt+M");

    bool operator==(const Preferences&) const = default;
};

} // namespace tavlin
