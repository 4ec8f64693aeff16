#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavlin {

/// The kernel's count of the programs its out-of-memory killer ended, and where it was read.
struct OomKillCount {
    /// The memory group whose count this is (its path in the hierarchy, "/user.slice/…"); empty
    /// for the whole machine's count.
    std::string group;
    std::int64_t kills = 0; ///< since the group was made, or since the machine started
    friend bool operator==(const OomKillCount&, const OomKillCount&) = default;
};

/// What the system tells of the programs it ended because memory ran out: the kernel's counter,
/// read on request, and the reports of a guard in user space (systemd-oomd), which come by
/// themselves.
///
/// Threads: used from the GUI thread only; reports arrive from its event loop.
class OomKills {
public:
    OomKills() = default;
    OomKills(const OomKills&) = delete;
    OomKills& operator=(const OomKills&) = delete;
    virtual ~OomKills() = default;

    /// The counter now, read afresh; nothing where it cannot be read.
    virtual std::optional<OomKillCount> count() = 0;
    /// From now on calls `killed` with the group's path for each program that a guard reports
    /// it ended. False where there is no such guard to listen to (the watch is then silent).
    virtual bool watchReports(std::function<void(const std::string& group)> killed) {
        (void)killed;
        return false;
    }
};

} // namespace tavlin
