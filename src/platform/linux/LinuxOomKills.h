#pragma once

#include "KernelFile.h"
#include "OomKills.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

namespace tavlin {

/// The `oom_kill` count of a memory.events file (cgroup version 2) or of /proc/vmstat, whose
/// lines are "<name> <number>"; nothing when the line is missing or its value is no
/// non-negative number.
std::optional<std::int64_t> parseOomKills(std::string_view text);

/// The programs the kernel's out-of-memory killer ended, read without privileges, and
/// systemd-oomd's reports on the system bus.
///
/// The counter is that of the group that holds the user's programs, the user's service manager
/// (user@UID.service, see userManagerPath), whose memory.events counts the kills in every group
/// below it; where that cannot be read (memory on a version 1 hierarchy, no such group, no
/// cgroup file system), the whole machine's in /proc/vmstat. The group is found once, when the
/// object is made. Cost: one pread() of one small file a read (KernelFile keeps it open).
///
/// Error conventions: count() never throws; nothing when neither file can be read or parsed.
class LinuxOomKills final : public OomKills {
public:
    /// `root` stands for "/": /proc and /sys/fs/cgroup are read below it. `uid` is the user
    /// whose manager's group is watched.
    explicit LinuxOomKills(std::string root = "/", std::uint32_t uid = ::getuid());
    ~LinuxOomKills() override;

    std::optional<OomKillCount> count() override;
    /// systemd-oomd's Killed signal on the system bus, where Tavlin was built with QtDBus and the
    /// bus can be reached.
    bool watchReports(std::function<void(const std::string& group)> killed) override;

private:
    std::optional<std::string> m_group; ///< the user's manager's path; none on version 1
    KernelFile m_events;                ///< its memory.events
    KernelFile m_vmstat;
    std::unique_ptr<QObject> m_reports; ///< the Killed signal's receiver, once watched
};

} // namespace tavlin
