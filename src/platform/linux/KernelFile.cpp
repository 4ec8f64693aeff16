#include "KernelFile.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace tavlin {

namespace {

// File systems whose files the kernel produces, at each read from offset 0.
bool kernelFileSystem(const struct statfs& info) {
    switch (static_cast<unsigned long>(info.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

bool freshAtEachRead(int fd) {
    struct statfs info {};
    return ::fstatfs(fd, &info) == 0 && kernelFileSystem(info);
}

// Whether the folder of a file that does not exist lies on a kernel file system, whose folders
// do not gain files from one moment to the next as ordinary ones do.
bool folderOnKernelFileSystem(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct statfs info {};
    return ::statfs(folder.c_str(), &info) == 0 && kernelFileSystem(info);
}

constexpr std::size_t kFirstBufferBytes = 4096;

} // namespace

KernelFile::KernelFile(std::string path) : m_path(std::move(path)) {}

KernelFile::KernelFile(KernelFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)),
      m_missingReads(other.m_missingReads), m_buffer(std::move(other.m_buffer)),
      m_length(other.m_length) {}

KernelFile& KernelFile::operator=(KernelFile&& other) noexcept {
    if (this != &other) {
        close();
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
        m_missingReads = other.m_missingReads;
        m_buffer = std::move(other.m_buffer);
        m_length = other.m_length;
    }
    return *this;
}

KernelFile::~KernelFile() {
    close();
}

void KernelFile::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int KernelFile::open() {
    if (m_missingReads > 0 && m_missingReads++ < kRetryEvery)
        return -1;
    // O_NONBLOCK changes nothing for kernel and ordinary files; a named pipe put in a tree's
    // place opens at once and reads as empty instead of holding the sampler.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        m_missingReads = errno == ENOENT && folderOnKernelFileSystem(m_path) ? 1 : 0;
        return -1;
    }
    m_missingReads = 0;
    if (freshAtEachRead(fd))
        m_fd = fd;
    return fd;
}

std::optional<std::string_view> KernelFile::read() {
    if (m_fd >= 0) {
        if (readAll(m_fd))
            return std::string_view(m_buffer.data(), m_length);
        // A group that was removed answers with an error: look for the file again.
        close();
    }
    const int fd = open();
    if (fd < 0)
        return std::nullopt;
    const bool ok = readAll(fd);
    if (fd != m_fd)
        ::close(fd);
    else if (!ok)
        close();
    if (!ok)
        return std::nullopt;
    return std::string_view(m_buffer.data(), m_length);
}

bool KernelFile::readAll(int fd) {
    // The buffer keeps the size it grew to, so that after the first read one pread() takes the
    // whole file; it is never cleared, only overwritten. procfs, sysfs and ordinary files give
    // all they have up to the size asked for: a shorter read is the end of the file.
    if (m_buffer.empty())
        m_buffer.resize(kFirstBufferBytes);
    m_length = 0;
    for (;;) {
        const std::size_t wanted = m_buffer.size() - m_length;
        const ssize_t got =
            ::pread(fd, m_buffer.data() + m_length, wanted, static_cast<off_t>(m_length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            m_length = 0;
            return false;
        }
        m_length += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < wanted)
            return true;
        if (m_buffer.size() > kMaxBytes) {
            m_length = 0;
            return false;
        }
        m_buffer.resize(std::min(m_buffer.size() * 2, kMaxBytes + 1));
    }
}

} // namespace tavlin
