/*
 * Counts the kernel's out-of-memory kills. It prefers memory.events of the user manager's group,
 * which is found once when the object is made, and falls back to the machine's /proc/vmstat at any
 * read where the group's figure fails. Where QtDBus is built in, the object also owns the receiver
 * of systemd-oomd's Killed signal, which lives as long as the object.
 */
#include "LinuxOomKills.h"

#include "CgroupParser.h"
#include "SmallFile.h"
#include "UnitMemory.h"

#ifdef TAVLIN_HAVE_DBUS
#include "OomdReports.h"

#include <QDBusConnection>
#endif

namespace tavlin {

namespace {

std::string withoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

std::optional<std::string> managerGroup(const std::string& root, std::uint32_t uid) {
    SmallFileReader reader;
    // The reader is needed only for this lookup, at construction.
    return findUserManager(root, uid, reader);
}

} // namespace

std::optional<std::int64_t> parseOomKills(std::string_view text) {
    return parseCgroupStatField(text, "oom_kill");
}

LinuxOomKills::LinuxOomKills(std::string root, std::uint32_t uid)
    : m_group(managerGroup(withoutTrailingSlashes(root), uid)),
      m_vmstat(withoutTrailingSlashes(root) + "/proc/vmstat") {
    // m_events is set only when the group was found; otherwise it is never read.
    if (m_group)
        m_events = KernelFile(withoutTrailingSlashes(root) + "/sys/fs/cgroup" + *m_group +
                              "/memory.events");
}

LinuxOomKills::~LinuxOomKills() = default;

std::optional<OomKillCount> LinuxOomKills::count() {
    if (m_group) {
        const auto text = m_events.read();
        // A group figure that cannot be read or parsed falls through to vmstat.
        if (const auto kills = text ? parseOomKills(*text) : std::nullopt)
            return OomKillCount{*m_group, *kills};
    }
    const auto text = m_vmstat.read();
    if (const auto kills = text ? parseOomKills(*text) : std::nullopt)
        return OomKillCount{{}, *kills};
    return std::nullopt;
}

bool LinuxOomKills::watchReports(std::function<void(const std::string& group)> killed) {
#ifdef TAVLIN_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    auto reports = std::make_unique<OomdReports>(bus, std::move(killed));
    const bool listening = reports->listening();
    // The receiver is kept even when it is not listening, and it replaces any earlier one.
    m_reports = std::move(reports);
    return listening;
#else
    (void)killed;
    return false;
#endif
}

} // namespace tavlin
