#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlin {

/// The program that a unit of the user's service manager runs, as far as its name tells.
struct UnitProgram {
    /// The name shown when no desktop file names the program: "firefox", "Terminal",
    /// "pipewire".
    std::string name;
    /// Desktop file ids (the file name without ".desktop") that may name the program, the
    /// likeliest first; empty for a unit that names no application.
    std::vector<std::string> desktopIds;
    /// Whether the unit names an application (app-…, snap.…, a D-Bus activated service), as
    /// opposed to a service or scope of some other kind.
    bool application = false;

    friend bool operator==(const UnitProgram&, const UnitProgram&) = default;
};

/// Undoes systemd's escaping of unit names: "\x2d" is '-', and so on for any two hex digits.
/// Anything else is kept as it is.
std::string unescapeUnitName(std::string_view name);

/// The program of a unit or slice named `unit` (with its suffix: ".service", ".scope" or
/// ".slice"); nothing for other names. Fields of the name are split at '-' before the escaping
/// is undone, since systemd escapes a '-' inside a field as "\x2d":
///
/// - Applications in the XDG scheme, `app[-<launcher>]-<ApplicationID>[@<RANDOM>].service`,
///   `app[-<launcher>]-<ApplicationID>-<RANDOM>.scope` and `app-<ApplicationID>.slice`: the
///   desktop ids are the ApplicationID and, where a launcher may have been taken for a part of
///   the id, the whole middle; the name is the last component of a reverse-DNS id
///   ("org.gnome.Terminal" gives "Terminal"), else the id.
/// - Snaps, `snap.<snap>.<app>-<RANDOM>.scope`: the desktop id "<snap>_<app>", the name <snap>.
/// - Services that the D-Bus broker activates, `dbus-:<address>-<bus name>@<n>.service`: the
///   bus name as desktop id, and its last component as name.
/// - Any other unit: its name without the suffix, a service's template instance ("@…") or a
///   scope's random tail ("-<uuid>", or a last field with a digit in it).
std::optional<UnitProgram> programOfUnit(std::string_view unit);

} // namespace tavlin
