/*
 * Lists the numeric folders under <root>/proc once per look and compares each process's comm with
 * "earlyoom" and "systemd-oomd". The first earlyoom's command line is parsed; systemd-oomd's
 * configuration files and the unit settings are read only when it runs. One SmallFileReader serves
 * every file, so each text is used before the next read overwrites it. The unit settings are
 * cached and asked for again only on every UnitLooks-th look that finds systemd-oomd.
 */
#include "LinuxOomGuards.h"

#include "EarlyoomArguments.h"
#include "OomdConfig.h"

#include <algorithm>

#include <dirent.h>

namespace tavlin {

namespace {

// Upper bounds on what one read takes from each kind of file.
constexpr std::size_t kMaxCommBytes = 64;
constexpr std::size_t kMaxCmdlineBytes = 64 * 1024;
constexpr std::size_t kMaxConfigBytes = 64 * 1024;

// Only all-digit names are processes; "self" and other entries are skipped.
bool isProcessFolder(std::string_view name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

LinuxOomGuards::LinuxOomGuards(std::string root, UnitSettings units)
    : m_root(std::move(root)), m_units(std::move(units)) {
    // Trailing slashes go, so "/" becomes "" and the paths read "/proc/", not "//proc/".
    while (!m_root.empty() && m_root.back() == '/')
        m_root.pop_back();
}

OomGuardSet LinuxOomGuards::look() {
    OomGuardSet guards;
    // The kernel guard is reported even when /proc cannot be listed.
    guards.kernel = true;
    const std::string proc = m_root + "/proc/";
    DIR* dir = ::opendir(proc.c_str());
    if (!dir)
        return guards;
    bool oomdRuns = false;
    std::string folder;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isProcessFolder(entry->d_name))
            continue;
        folder.assign(proc).append(entry->d_name);
        // A non-zero result means the process ended or its comm could not be read; it is skipped.
        if (m_reader.read(folder + "/comm", kMaxCommBytes) != 0)
            continue;
        // comm ends with a newline; only the text before it counts, without blanks.
        const std::string_view comm =
            withoutBlanks(m_reader.text().substr(0, m_reader.text().find('\n')));
        if (comm == "earlyoom" && !guards.earlyoom) {
            // A process that ends between the two reads has no command line: the defaults.
            const bool read = m_reader.read(folder + "/cmdline", kMaxCmdlineBytes) == 0;
            guards.earlyoom = parseEarlyoomArguments(read ? m_reader.text() : std::string_view());
        } else if (comm == "systemd-oomd") {
            oomdRuns = true;
        }
        // Once both guards are found, the rest of the list is not read.
        if (guards.earlyoom && oomdRuns)
            break;
    }
    ::closedir(dir);
    if (oomdRuns)
        guards.oomd = readOomdLimits();
    return guards;
}

OomdLimits LinuxOomGuards::readOomdLimits() {
    OomdLimits limits;
    // Each readable configuration file is applied, in the order OomdConfig::files gives.
    for (const std::string& file : OomdConfig::files(m_root)) {
        if (m_reader.read(file, kMaxConfigBytes) == 0)
            OomdConfig::apply(m_reader.text(), limits);
    }
    if (!m_units)
        return limits;
    if (m_looksSinceUnits == 0)
        m_unitSettings = m_units();
    // The counter cycles through 0 to 5, so the units are asked on the 1st, 7th, 13th look;
    // between those, the cached answer is reused, even an empty one.
    m_looksSinceUnits = (m_looksSinceUnits + 1) % UnitLooks;
    if (m_unitSettings)
        applyManagedOom(*m_unitSettings, limits);
    return limits;
}

} // namespace tavlin
