#include "DesktopNames.h"

#include "SmallFile.h"

#include <cstdlib>

namespace tavlin {

namespace {

// Desktop files with all their translations are tens of KiB; the Name key is near the top.
constexpr std::size_t kMaxDesktopFileBytes = 512 * 1024;

// The escapes of a value, as pairs: the letter after the backslash, what it stands for.
constexpr std::string_view kEscapes = "s n\nt\tr\r\\\\";

std::string unescapedValue(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        std::size_t escape = std::string_view::npos;
        if (value[i] == '\\' && i + 1 < value.size()) {
            for (std::size_t pair = 0; pair < kEscapes.size(); pair += 2) {
                if (kEscapes[pair] == value[i + 1])
                    escape = pair;
            }
        }
        if (escape == std::string_view::npos) {
            text += value[i];
        } else {
            text += kEscapes[escape + 1];
            ++i;
        }
    }
    return text;
}

// Splits a list such as $XDG_DATA_DIRS at ':' and adds the absolute entries.
void addFolders(std::vector<std::string>& folders, std::string_view list) {
    while (true) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (!entry.empty() && entry.front() == '/')
            folders.push_back(std::string(entry) + "/applications");
        if (colon == std::string_view::npos)
            return;
        list.remove_prefix(colon + 1);
    }
}

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::optional<std::string> parseDesktopEntryName(std::string_view text) {
    bool inEntry = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = withoutBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.front() == '[') {
            // Only the first group may be [Desktop Entry]; a later group ends the search.
            if (inEntry)
                return std::nullopt;
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || withoutBlanks(line.substr(0, equals)) != "Name")
            continue;
        std::string name = unescapedValue(withoutBlanks(line.substr(equals + 1)));
        if (name.empty())
            return std::nullopt;
        return name;
    }
    return std::nullopt;
}

std::vector<std::string> xdgApplicationFolders() {
    std::vector<std::string> folders;
    const std::string_view dataHome = environment("XDG_DATA_HOME");
    const std::string_view home = environment("HOME");
    if (!dataHome.empty() && dataHome.front() == '/')
        addFolders(folders, dataHome.substr(0, dataHome.find(':')));
    else if (!home.empty() && home.front() == '/')
        folders.push_back(std::string(home) + "/.local/share/applications");
    const std::string_view dataDirs = environment("XDG_DATA_DIRS");
    addFolders(folders, dataDirs.empty() ? "/usr/local/share:/usr/share" : dataDirs);
    return folders;
}

DesktopNames::DesktopNames(std::vector<std::string> folders) : m_folders(std::move(folders)) {}

const std::optional<std::string>& DesktopNames::nameOf(const std::string& id) {
    const auto known = m_names.find(id);
    if (known != m_names.end())
        return known->second;
    return m_names.emplace(id, lookUp(id)).first->second;
}

std::optional<std::string> DesktopNames::lookUp(const std::string& id) {
    // An id is a file name: one that would leave the folder is none.
    if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..")
        return std::nullopt;
    for (const std::string& folder : m_folders) {
        // The first file of that id that can be read decides, also when it has no name.
        if (m_reader.read(folder + "/" + id + ".desktop", kMaxDesktopFileBytes) == 0)
            return parseDesktopEntryName(m_reader.text());
    }
    return std::nullopt;
}

} // namespace tavlin
