#include "ProcessMemory.h"

#include "ProcessFigures.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

// A status is about 1.5 KiB and smaps_rollup about 1 KiB; both fit the first buffer.
constexpr std::size_t kMaxProcFileBytes = 64 * 1024;
// The kernel keeps command names of at most 15 bytes (TASK_COMM_LEN less the end).
constexpr std::size_t kCommandNameBytes = 15;

bool isProcessFolder(std::string_view name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The file name of the executable that the process in `folder` runs; empty when its link
// cannot be read.
std::string executableName(const std::string& folder) {
    char target[4096];
    const ssize_t length = ::readlink((folder + "exe").c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
        return {};
    std::string_view path(target, static_cast<std::size_t>(length));
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.size() > kDeleted.size() && path.substr(path.size() - kDeleted.size()) == kDeleted)
        path.remove_suffix(kDeleted.size());
    return std::string(path.substr(path.rfind('/') + 1));
}

// The command name; where the kernel cut it, or the process set none, the executable's file
// name when the command name is the start of it; failing all, the process's number.
std::string programName(const std::string& folder, std::string_view command) {
    if (!command.empty() && command.size() != kCommandNameBytes)
        return std::string(command);
    const std::string file = executableName(folder);
    if (file.size() > command.size() && file.compare(0, command.size(), command) == 0)
        return file;
    if (!command.empty())
        return std::string(command);
    const std::string_view number(folder.data(), folder.size() - 1);
    return std::string(number.substr(number.rfind('/') + 1));
}

std::int64_t sum(std::int64_t a, std::int64_t b) {
    std::int64_t total = 0;
    return __builtin_add_overflow(a, b, &total) ? std::numeric_limits<std::int64_t>::max() : total;
}

class ProcessReader {
public:
    ProcessReader(std::uint32_t uid, SmallFileReader& reader, ProcessTally& tally,
                  ShareCache* cache)
        : m_uid(uid), m_reader(reader), m_tally(tally), m_cache(cache) {}

    // `folder` is the process's folder with a '/' at the end.
    void read(const std::string& folder) {
        const int error = m_reader.read(folder + "status", kMaxProcFileBytes);
        if (vanished(error))
            return;
        const auto status = error == 0 ? parseProcessStatus(m_reader.text()) : std::nullopt;
        if (!status) {
            if (belongsToTheUser(folder))
                ++m_tally.unreadable;
            return;
        }
        if (status->realUid != m_uid || !status->residentBytes)
            return;
        // The status's text goes with the next read: keep what is needed of it.
        std::string name = programName(folder, status->name);
        const std::int64_t statusBytes = sum(*status->residentBytes, status->swapBytes);

        std::int64_t bytes = statusBytes;
        if (const auto kept = m_cache ? m_cache->find(folder, name, statusBytes) : std::nullopt) {
            bytes = *kept;
        } else {
            const int rollupError = m_reader.read(folder + "smaps_rollup", kMaxProcFileBytes);
            if (rollupError == ESRCH || (rollupError == ENOENT && !exists(folder)))
                return; // it ended in between
            const auto share =
                rollupError == 0 ? parseSmapsRollupBytes(m_reader.text()) : std::nullopt;
            if (share) {
                bytes = *share;
                if (m_cache)
                    m_cache->keep(folder, {name, statusBytes, *share, 0});
            }
        }
        std::int64_t& total = m_tally.bytesByName[std::move(name)];
        total = sum(total, bytes);
    }

private:
    bool belongsToTheUser(const std::string& folder) const {
        struct stat info {};
        return ::stat(folder.c_str(), &info) == 0 && info.st_uid == m_uid;
    }

    static bool exists(const std::string& folder) { return ::access(folder.c_str(), F_OK) == 0; }

    std::uint32_t m_uid;
    SmallFileReader& m_reader;
    ProcessTally& m_tally;
    ShareCache* m_cache;
};

} // namespace

std::optional<std::int64_t> ShareCache::find(const std::string& folder, const std::string& name,
                                             std::int64_t statusBytes) {
    const auto found = m_shares.find(folder);
    if (found == m_shares.end())
        return std::nullopt;
    Share share = found->second;
    const std::int64_t moved = std::abs(statusBytes - share.statusBytes);
    if (share.name != name || ++share.looks >= RereadLooks || moved > share.statusBytes / 16)
        return std::nullopt;
    const std::int64_t bytes = share.shareBytes;
    m_seen[folder] = std::move(share);
    return bytes;
}

void ShareCache::keep(const std::string& folder, Share share) {
    m_seen[folder] = std::move(share);
}

void ShareCache::endLook() {
    m_shares.swap(m_seen);
    m_seen.clear();
}

std::optional<ProcessTally> readProcessMemory(const std::string& procFolder, std::uint32_t uid,
                                              SmallFileReader& reader, ShareCache* cache) {
    DIR* dir = ::opendir(procFolder.c_str());
    if (!dir)
        return std::nullopt;
    ProcessTally tally;
    ProcessReader process(uid, reader, tally, cache);
    std::string folder;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isProcessFolder(entry->d_name))
            continue;
        folder.assign(procFolder).append("/").append(entry->d_name).append("/");
        process.read(folder);
    }
    ::closedir(dir);
    if (cache)
        cache->endLook();
    return tally;
}

} // namespace tavlin
