#pragma once

#include "SmallFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavlin {

/// The "Name=" of the [Desktop Entry] group of a desktop file's text, its escapes (\s, \n, \t,
/// \r, \\) undone; the unlocalised key only. Nothing when the group or the key is missing or
/// the name is empty.
std::optional<std::string> parseDesktopEntryName(std::string_view text);

/// The folders that hold desktop files, by the XDG base directory rules: $XDG_DATA_HOME
/// (default ~/.local/share) first, then each of $XDG_DATA_DIRS (default
/// /usr/local/share:/usr/share), each with "/applications" appended. Relative entries, which
/// the rules say to ignore, are left out; so is the home folder's when HOME is not set.
std::vector<std::string> xdgApplicationFolders();

/// The names of applications by their desktop file id, looked up in folders of desktop files
/// in their order of precedence; the first folder that has "<id>.desktop" decides. Each id is
/// looked up once: the answer, a name or none, is kept for the object's life, so that a list
/// shown again every few seconds does not read the files again. A desktop file installed
/// while Tavlin runs is seen after a restart.
class DesktopNames {
public:
    /// `folders` are full paths ("/usr/share/applications"), the first wins.
    explicit DesktopNames(std::vector<std::string> folders);

    /// The name of the application `id` ("org.gnome.Terminal"); nothing when no folder has a
    /// readable desktop file of that id with a name.
    const std::optional<std::string>& nameOf(const std::string& id);

private:
    std::optional<std::string> lookUp(const std::string& id);

    std::vector<std::string> m_folders;
    std::unordered_map<std::string, std::optional<std::string>> m_names;
    SmallFileReader m_reader;
};

} // namespace tavlin
