#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlin {

/// A small text file that is read again and again, such as /proc/meminfo or a cgroup's
/// memory.max. A file on procfs, sysfs or a cgroup file system is opened once and kept open:
/// these produce their content afresh at each read from offset 0, so one pread() replaces an
/// open, a read and a close. Any other file (an ordinary file of a test's tree) is opened anew
/// at each read, since it may have been replaced or removed in between.
///
/// Error conventions: read() gives nothing when the file cannot be opened or read, or holds
/// more than kMaxBytes; a kept file that fails a read is closed and opened again at the next
/// read. A file that does not exist in a folder of a kernel file system is looked for again
/// only at every kRetryEvery-th read after that, so that a file the kernel does not provide
/// (the root group's memory.max, the swap files without swap accounting) costs no system call at
/// each sample; a controller enabled later shows within that many reads. Any other failure to
/// open is tried again at the next read. Not thread-safe.
class KernelFile {
public:
    /// Kernel files that are read here are a few KiB; anything far larger is not one of them.
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    /// Reads between two attempts to open a kernel file that did not exist.
    static constexpr unsigned kRetryEvery = 64;

    KernelFile() = default;
    explicit KernelFile(std::string path);
    KernelFile(const KernelFile&) = delete;
    KernelFile& operator=(const KernelFile&) = delete;
    KernelFile(KernelFile&& other) noexcept;
    KernelFile& operator=(KernelFile&& other) noexcept;
    ~KernelFile();

    const std::string& path() const { return m_path; }
    /// The whole content, read now; valid until the next read() or the object's end.
    std::optional<std::string_view> read();
    /// Whether the file is held open between reads.
    bool keptOpen() const { return m_fd >= 0; }

private:
    void close();
    /// Opens the file; -1 on failure. Keeps it (m_fd) when it lies on a kernel file system.
    int open();
    /// The content of the open `fd` from offset 0 into m_buffer; false on failure.
    bool readAll(int fd);

    std::string m_path;
    int m_fd = -1;
    unsigned m_missingReads = 0; ///< reads since the file was found missing; 0 when it was not
    std::vector<char> m_buffer;  ///< its size is the most the next pread() may take
    std::size_t m_length = 0;    ///< bytes of the last read
};

} // namespace tavlin
