#pragma once

namespace tavlin {

/// The options that TAVLIN.INI's fixed line has no room for, kept in a second file beside it
/// (PreferencesFile). Each is off by default, so that a program without the file behaves as
/// one that never had these options.
struct Preferences {
    bool loadInIcon = false;         ///< the tray icon shows the memory load as digits
    bool quietNotifications = false; ///< no desktop notification after a run

    bool operator==(const Preferences&) const = default;
};

} // namespace tavlin
