#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavlin {

/// A cgroup version 2 group whose memory.reclaim the user may write.
struct ReclaimGroup {
    /// The group's path in the hierarchy, from '/' ("/user.slice/…/user@1000.service").
    std::string path;
    /// Its folder: the cgroup2 mount and the path, without a '/' at the end.
    std::string folder;

    friend bool operator==(const ReclaimGroup&, const ReclaimGroup&) = default;
};

/// Whether the calling user may write the file at `path` now (access(W_OK)): the mode and owner
/// that a delegation gives, a read-only mount, a missing file.
bool userMayWrite(const std::string& path);

/// The group in which a run may ask the kernel to reclaim memory.
///
/// - `named` (the environment variable TAVLIN_RECLAIM_CGROUP, when set and not empty) names
///   the group: a path under `mount` ("/user.slice/…" or "user.slice/…"), or an absolute
///   folder that lies under `mount`. It is taken only when its memory.reclaim may be written;
///   otherwise there is none: the user asked for that group, and no other is chosen.
/// - Otherwise the group comes from Tavlin's own: of the groups on its path in the unified
///   hierarchy (the "0::/…" line of `selfCgroupText`, the text of /proc/self/cgroup), from its
///   own group up to the root, the highest whose memory.reclaim may be written. On a systemd
///   desktop that is the user's manager, user@UID.service (or its app.slice): the highest group
///   delegated to the user holds all of the user's programs and no one else's.
///
/// `mount` is the cgroup2 mount (/sys/fs/cgroup); `mayWrite` tells whether a file may be
/// written (userMayWrite, or a test's stand-in). Nothing where memory is on a version 1
/// hierarchy (a "memory" controller line), where there is no unified line, where a path
/// holds "..", or where no memory.reclaim on the way may be written (no delegation, kernels
/// before 5.19 that have no memory.reclaim).
std::optional<ReclaimGroup>
chooseReclaimGroup(std::string_view selfCgroupText, const std::string& mount,
                   std::optional<std::string_view> named,
                   const std::function<bool(const std::string&)>& mayWrite = userMayWrite);

} // namespace tavlin
