#pragma once

#include <optional>

namespace tavlin {

/// The six settings of the configuration panel as values. A number setting is empty while its
/// field is empty; it then fits no field of the options file, and the level watcher takes an
/// empty level as always reached.
struct Settings {
    std::optional<int> txt_Level1 = 30; ///< emergency level, percent of free physical memory
    std::optional<int> txt_Level3 = 70; ///< optimal level, percent of free physical memory
    std::optional<int> Text1 = 256;     ///< MB the emergency request adds to what is available
    /// Check states: 0 unchecked, 1 checked, 2 greyed.
    int Check1 = 1; ///< run automatically at the emergency level
    int Check2 = 0; ///< start at login
    int Check3 = 0; ///< start minimised

    bool operator==(const Settings&) const = default;
};

} // namespace tavlin
