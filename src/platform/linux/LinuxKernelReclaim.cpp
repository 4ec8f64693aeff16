#include "LinuxKernelReclaim.h"

#include "CgroupParser.h"
#include "MemInfoParser.h"
#include "ReclaimChunks.h"
#include "ReclaimableMemory.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace tavlin {

namespace {

std::optional<std::int64_t> readBytes(KernelFile& file) {
    const auto text = file.read();
    return text ? parseCgroupBytes(*text) : std::nullopt;
}

// One write of the decimal byte count, which the kernel takes whole or fails: 0 or the errno.
// A signal that arrives while the kernel reclaims ends the write with EINTR and stops the
// kernel's work; what it freed shows in the memory figures.
int writeChunk(int fd, std::int64_t bytes) {
    const std::string text = std::to_string(bytes);
    return ::write(fd, text.data(), text.size()) >= 0 ? 0 : errno;
}

} // namespace

std::unique_ptr<LinuxKernelReclaim>
LinuxKernelReclaim::find(const std::string& procRoot, const std::string& sysRoot,
                         std::optional<std::string_view> named) {
    KernelFile selfCgroup(procRoot + "/self/cgroup");
    const auto text = selfCgroup.read();
    const auto group =
        chooseReclaimGroup(text.value_or(std::string_view()), sysRoot + "/fs/cgroup", named);
    if (!group)
        return nullptr;
    return std::make_unique<LinuxKernelReclaim>(*group, procRoot);
}

LinuxKernelReclaim::LinuxKernelReclaim(ReclaimGroup group, std::string procRoot)
    : m_group(std::move(group)), m_current(m_group.folder + "/memory.current"),
      m_stat(m_group.folder + "/memory.stat"), m_swapMax(m_group.folder + "/memory.swap.max"),
      m_swapCurrent(m_group.folder + "/memory.swap.current"),
      m_meminfo(std::move(procRoot) + "/meminfo") {}

std::optional<std::int64_t> LinuxKernelReclaim::usage() {
    return readBytes(m_current);
}

std::optional<std::int64_t> LinuxKernelReclaim::swapFree() {
    const auto meminfoText = m_meminfo.read();
    const auto machine = meminfoText ? parseMemInfo(*meminfoText) : std::nullopt;
    if (!machine)
        return std::nullopt;
    std::int64_t free = machine->swapFreeKiB * 1024;
    // The root group and kernels without swap accounting have no swap files: the machine's
    // swap stands.
    const auto limit = readBytes(m_swapMax);
    const auto used = limit ? readBytes(m_swapCurrent) : std::nullopt;
    if (limit && used)
        free = std::min(free, std::max<std::int64_t>(*limit - *used, 0));
    return free;
}

std::optional<std::int64_t> LinuxKernelReclaim::reclaimableBytes() {
    const auto swap = swapFree();
    const auto statText = m_stat.read();
    if (!swap || !statText)
        return std::nullopt;
    // The stat text lives in m_stat's buffer until its next read; usage() reads another file.
    return tavlin::reclaimableBytes(*statText, *swap, usage());
}

std::int64_t LinuxKernelReclaim::chunkBytes(std::int64_t bytes) const {
    const long page = ::sysconf(_SC_PAGESIZE);
    return reclaimChunkBytes(bytes, page > 0 ? page : 4096);
}

int LinuxKernelReclaim::reclaimChunk(std::int64_t bytes) {
    // Opened for each chunk: a group removed or made read-only meanwhile answers at once.
    const std::string path = m_group.folder + "/memory.reclaim";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = writeChunk(fd, bytes);
    ::close(fd);
    return error;
}

} // namespace tavlin
