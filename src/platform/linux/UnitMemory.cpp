/*
 * Finds the cgroup folder of the user's service manager and lists the memory of the units below
 * it. findUserManager reads /proc/self/cgroup through the caller's SmallFileReader and hands its
 * text to userManagerPath. readUnitMemory then walks the manager's folder with a Walk, which
 * shares that same reader and appends to the caller's vector as it goes. Each folder whose name is
 * a unit is named through programOfUnit; slices are entered, and each service or scope is summed
 * from its memory files.
 */
#include "UnitMemory.h"

#include "CgroupParser.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace tavlin {

namespace {

// One-value cgroup files are a line of digits.
constexpr std::size_t kMaxValueBytes = 64;
// Slices nest: user@.service/app.slice/app-org.gnome.Terminal.slice/vte-spawn-….scope. Deeper
// slices are not followed.
constexpr int kMaxSliceDepth = 4;

// Holds the reader and the result list for the whole recursion, so each call to folder passes only
// a path, a depth and the nearest application slice.
class Walk {
public:
    Walk(SmallFileReader& reader, std::vector<UnitMemory>& units)
        : m_reader(reader), m_units(units) {}

    // Lists `folder`; false when it cannot be opened.
    bool folder(const std::string& folder, int depth, const UnitProgram* slice) {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return false;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            // d_name is never empty, so front() is defined. This skips ".", ".." and hidden
            // entries, and the plain files of a group such as memory.current.
            if (name.front() == '.' || !isFolder(dir, *entry))
                continue;
            // Folders whose names do not end in .service, .scope or .slice are skipped, together
            // with everything below them.
            const auto program = programOfUnit(name);
            if (!program)
                continue;
            const std::string path = folder + "/" + entry->d_name;
            // The manager is depth 0, so slices are entered up to depth 3. An application's slice
            // becomes the slice handed down, while app.slice, which names no application, passes
            // the outer one on.
            if (name.size() > 6 && name.substr(name.size() - 6) == ".slice") {
                if (depth < kMaxSliceDepth)
                    this->folder(path, depth + 1, program->application ? &*program : slice);
            } else if (!(depth == 0 && name == "init.scope")) {
                // For example, a vte-spawn-….scope inside app-org.gnome.Terminal.slice names no
                // application, so it takes the slice's program and is named "Terminal".
                unit(path, !program->application && slice ? *slice : *program);
            }
        }
        ::closedir(dir);
        // A folder that lists but holds no unit is still a success, which gives an empty vector.
        return true;
    }

private:
    static bool isFolder(DIR* dir, const dirent& entry) {
        // Some file systems report DT_UNKNOWN. For those, the entry is checked relative to the
        // open folder without following links, so a link to a folder is not entered.
        if (entry.d_type != DT_UNKNOWN)
            return entry.d_type == DT_DIR;
        struct stat info {};
        return ::fstatat(::dirfd(dir), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISDIR(info.st_mode);
    }

    // The reader's text is replaced by its next read, so it is parsed at once. Any read error,
    // unparsable text or "max" gives nothing.
    std::optional<std::int64_t> value(const std::string& file) {
        if (m_reader.read(file, kMaxValueBytes) != 0)
            return std::nullopt;
        const auto bytes = parseCgroupBytes(m_reader.text());
        // memory.current is a count, never "max".
        return bytes && *bytes != kCgroupNoLimit ? bytes : std::nullopt;
    }

    void unit(const std::string& folder, const UnitProgram& program) {
        const auto current = value(folder + "/memory.current");
        if (!current)
            return;
        // When the swap file is missing or unreadable, the unit counts 0 swap.
        const std::int64_t swap = value(folder + "/memory.swap.current").value_or(0);
        std::int64_t bytes = 0;
        // A sum past the int64 range is stored as kCgroupNoLimit.
        if (__builtin_add_overflow(*current, swap, &bytes))
            bytes = kCgroupNoLimit;
        m_units.push_back(UnitMemory{program, bytes});
    }

    SmallFileReader& m_reader;
    std::vector<UnitMemory>& m_units;
};

} // namespace

std::optional<std::string> userManagerPath(std::string_view selfCgroupText, std::uint32_t uid) {
    const std::string manager = "user@" + std::to_string(uid) + ".service";
    const auto location = parseProcSelfCgroup(selfCgroupText);
    if (location && location->version == CgroupLocation::Version::V1)
        return std::nullopt;
    // A path that climbs with ".." leads nowhere Tavlin reads.
    if (location && location->path.find("/..") == std::string::npos) {
        const std::string& path = location->path;
        for (std::size_t at = path.find("/" + manager); at != std::string::npos;
             at = path.find("/" + manager, at + 1)) {
            const std::size_t end = at + 1 + manager.size();
            if (end == path.size() || path[end] == '/')
                return path.substr(0, end);
        }
    }
    // This is reached when the text cannot be parsed, when the path climbs with "..", or when no
    // component matches.
    const std::string user = std::to_string(uid);
    return "/user.slice/user-" + user + ".slice/" + manager;
}

std::optional<std::string> findUserManager(const std::string& root, std::uint32_t uid,
                                           SmallFileReader& reader) {
    constexpr std::size_t MaxSelfCgroupBytes = 64 * 1024;
    const int error = reader.read(root + "/proc/self/cgroup", MaxSelfCgroupBytes);
    // An unreadable file is passed on as empty text.
    return userManagerPath(error == 0 ? reader.text() : std::string_view(), uid);
}

std::optional<std::vector<UnitMemory>> readUnitMemory(const std::string& managerFolder,
                                                      SmallFileReader& reader) {
    std::vector<UnitMemory> units;
    Walk walk(reader, units);
    if (!walk.folder(managerFolder, 0, nullptr))
        return std::nullopt;
    // An empty list means the folder was listed but held no readable unit; nothing means the
    // folder itself could not be opened.
    return units;
}

} // namespace tavlin
