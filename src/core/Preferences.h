#pragma once

namespace tavlin {

/// The options that TAVLIN.INI's fixed line has no room for, kept in a second file beside it
/// (PreferencesFile). Each but the kernel's reclaim is off by default, so that a program without
/// the file behaves as one that never had these options; the kernel's reclaim is on, since
/// where the session offers it, it frees memory without writing a block.
struct Preferences {
    bool loadInIcon = false;         ///< the tray icon shows the memory load as digits
    bool quietNotifications = false; ///< no desktop notification after a run
    /// A run lets the kernel reclaim memory where the session allows it; off, it writes a block.
    bool kernelReclaim = true;

    bool operator==(const Preferences&) const = default;
};

} // namespace tavlin
