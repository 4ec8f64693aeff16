/*
 * Picks the cgroup v2 group whose memory.reclaim a run writes. A named path is stripped of the
 * mount prefix, normalised and checked alone. Otherwise the process's own group from
 * /proc/self/cgroup is walked up to the root, keeping the highest writable one.
 */
#include "ReclaimGroupChooser.h"

#include "CgroupParser.h"

#include <algorithm>

#include <unistd.h>

namespace tavlin {

namespace {

constexpr std::string_view kReclaimFile = "/memory.reclaim";

// "/a/b/" and "a//b" as "/a/b"; nothing for a path that climbs out with "..".
std::optional<std::string> normalisedPath(std::string_view path) {
    std::string result;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        // Empty names come from repeated or trailing slashes, so "a//b/" yields "/a/b".
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
            return std::nullopt;
        result += '/';
        result += name;
    }
    return result.empty() ? std::string("/") : result;
}

ReclaimGroup groupAt(const std::string& mount, const std::string& path) {
    // The root's folder is the mount itself, so a folder never ends in '/'.
    return ReclaimGroup{path, path == "/" ? mount : mount + path};
}

bool writable(const ReclaimGroup& group, const std::function<bool(const std::string&)>& mayWrite) {
    return mayWrite(group.folder + std::string(kReclaimFile));
}

} // namespace

bool userMayWrite(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

std::optional<ReclaimGroup>
chooseReclaimGroup(std::string_view selfCgroupText, const std::string& mount,
                   std::optional<std::string_view> named,
                   const std::function<bool(const std::string&)>& mayWrite) {
    if (named && !named->empty()) {
        std::string_view path = *named;
        // An absolute folder under the mount, or a path under it.
        if (path.substr(0, mount.size()) == mount &&
            (path.size() == mount.size() || path[mount.size()] == '/'))
            path.remove_prefix(mount.size());
        // A path that matches the mount only as the start of a longer name, such as
        // /sys/fs/cgroupx, is kept whole and read as a path under the mount.
        const auto normal = normalisedPath(path);
        if (!normal)
            return std::nullopt;
        const ReclaimGroup group = groupAt(mount, *normal);
        return writable(group, mayWrite) ? std::optional(group) : std::nullopt;
    }

    const auto location = parseProcSelfCgroup(selfCgroupText);
    if (!location || location->version != CgroupLocation::Version::V2)
        return std::nullopt;
    auto path = normalisedPath(location->path);
    if (!path)
        return std::nullopt;
    std::optional<ReclaimGroup> highest;
    for (;;) {
        const ReclaimGroup group = groupAt(mount, *path);
        // Every level is tested and each writable hit replaces the last one, so the highest
        // writable group wins even when lower ones are not writable.
        if (writable(group, mayWrite))
            highest = group;
        if (*path == "/")
            break;
        // Cuts off the last name, so "/a/b" becomes "/a". "/a" becomes "/" because the cut is
        // never made before position 1.
        path->erase(std::max<std::size_t>(path->rfind('/'), 1));
    }
    return highest;
}

} // namespace tavlin
