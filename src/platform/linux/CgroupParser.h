#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tavlin {

/// Where the process's memory controller lives, from /proc/self/cgroup.
struct CgroupLocation {
    enum class Version { V1, V2 };
    Version version = Version::V2;
    /// The cgroup's path inside its hierarchy, always starting with '/'.
    std::string path = "/";

    friend bool operator==(const CgroupLocation&, const CgroupLocation&) = default;
};

/// The value that stands for "no limit" after parsing a limit file.
inline constexpr std::int64_t kCgroupNoLimit = std::numeric_limits<std::int64_t>::max();

/// Finds the memory cgroup in the text of /proc/self/cgroup. A version 1 line whose
/// controller list names "memory" ("4:memory:/path", also "4:cpu,memory:/path") wins, since
/// a controller bound to a version 1 hierarchy is absent from the unified one on hybrid
/// systems; otherwise the unified line "0::/path" gives version 2. Nothing when neither is
/// present or the path does not start with '/'.
std::optional<CgroupLocation> parseProcSelfCgroup(std::string_view text);

/// Parses a one-value cgroup file (memory.max, memory.current, memory.limit_in_bytes …):
/// a non-negative byte count, or "max" which gives kCgroupNoLimit. Surrounding white space is
/// ignored; anything else gives nothing. The version 1 "no limit" value
/// 9223372036854771712 is returned as it is: it exceeds any machine's memory, which is what
/// the callers compare limits with.
std::optional<std::int64_t> parseCgroupBytes(std::string_view text);

/// The value of the line "key value" in a memory.stat file (for example "inactive_file"
/// in version 2, "total_inactive_file" in version 1), in bytes; nothing when the key is
/// missing or its value is no non-negative number. Keys match whole: "inactive_file" does not
/// match "total_inactive_file".
std::optional<std::int64_t> parseCgroupStatField(std::string_view statText, std::string_view key);

} // namespace tavlin
