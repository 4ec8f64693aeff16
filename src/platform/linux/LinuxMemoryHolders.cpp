/*
 * Ranks what holds the user's memory. It first tallies bytes per program from the service
 * manager's units, naming each one by the first of its desktop ids that DesktopNames resolves.
 * Only when no manager or no units are found does it fall back to reading processes. Either tally
 * goes through ranked, which keeps the count largest. The reader and the share cache are members,
 * so they last from one look to the next.
 */
#include "LinuxMemoryHolders.h"

#include "ProcessMemory.h"
#include "UnitMemory.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace tavlin {

namespace {

// Trimmed so that "/" becomes "" and root + "/proc" gives "/proc", not "//proc".
std::string withoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

std::vector<std::string> under(const std::string& root, std::vector<std::string> folders) {
    for (std::string& folder : folders)
        folder = root + folder;
    return folders;
}

HolderList ranked(const std::unordered_map<std::string, std::int64_t>& bytesByName,
                  std::size_t count) {
    HolderList list;
    list.largest.reserve(bytesByName.size());
    for (const auto& [name, bytes] : bytesByName)
        list.largest.push_back(MemoryHolder{name, bytes});
    // Equal sizes break by name, so ties come in a fixed order from look to look, whatever the
    // map's iteration order.
    const auto larger = [](const MemoryHolder& a, const MemoryHolder& b) {
        return a.bytes != b.bytes ? a.bytes > b.bytes : a.name < b.name;
    };
    // Only the first kept entries are sorted. For count 3 of 10 names, the three largest are
    // ordered and the other seven are cut.
    const std::size_t kept = std::min(count, list.largest.size());
    std::partial_sort(list.largest.begin(), list.largest.begin() + std::ptrdiff_t(kept),
                      list.largest.end(), larger);
    list.largest.resize(kept);
    return list;
}

void add(std::unordered_map<std::string, std::int64_t>& bytesByName, const std::string& name,
         std::int64_t bytes) {
    std::int64_t& total = bytesByName[name];
    // A sum that would overflow stays at the int64 maximum instead of wrapping negative.
    if (__builtin_add_overflow(total, bytes, &total))
        total = std::numeric_limits<std::int64_t>::max();
}

} // namespace

LinuxMemoryHolders::LinuxMemoryHolders(std::string root, std::uint32_t uid,
                                       std::vector<std::string> applicationFolders)
    : m_root(withoutTrailingSlashes(std::move(root))), m_uid(uid),
      m_desktopNames(under(m_root, std::move(applicationFolders))) {}

HolderList LinuxMemoryHolders::largest(std::size_t count) {
    if (const auto units = unitTally())
        return ranked(*units, count);
    const auto processes = readProcessMemory(m_root + "/proc", m_uid, m_reader, &m_shares);
    if (!processes)
        return {};
    HolderList list = ranked(processes->bytesByName, count);
    list.unreadable = processes->unreadable;
    return list;
}

std::optional<LinuxMemoryHolders::Tally> LinuxMemoryHolders::unitTally() {
    const auto manager = findUserManager(m_root, m_uid, m_reader);
    if (!manager)
        return std::nullopt;
    const auto units = readUnitMemory(m_root + "/sys/fs/cgroup" + *manager, m_reader);
    // An empty unit list counts as none, so the process reading takes over.
    if (!units || units->empty())
        return std::nullopt;
    Tally bytesByName;
    for (const UnitMemory& unit : *units)
        add(bytesByName, nameOf(unit.program), unit.bytes);
    return bytesByName;
}

const std::string& LinuxMemoryHolders::nameOf(const UnitProgram& program) {
    // The first id with a desktop name wins; with none, the unit's own name is used.
    for (const std::string& id : program.desktopIds) {
        if (const auto& name = m_desktopNames.nameOf(id))
            return *name;
    }
    return program.name;
}

} // namespace tavlin
