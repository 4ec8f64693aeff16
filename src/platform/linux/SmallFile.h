#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavlin {

/// Reads small files that are looked at once, such as /proc/<pid>/status or a unit's
/// memory.current: one open, one read into a buffer kept from the last file, one close.
///
/// Only regular files are read. The file is opened without blocking and without becoming the
/// controlling terminal, then refused when it is no regular file, so that a named pipe or a
/// device in a tree's place neither holds the caller nor is read. procfs, sysfs, cgroup and
/// ordinary files give all they have up to the size asked for, so a read shorter than the
/// buffer is the end of the file; the buffer grows for a longer file up to the bound given.
///
/// Not thread-safe; the text is valid until the next read.
class SmallFileReader {
public:
    /// Reads `path` whole, at most `maxBytes`. 0 on success, else the error: the errno of
    /// open or read (ENOENT, EACCES, ESRCH for a process that ended while it was read …),
    /// EISDIR for a folder, EINVAL for another file that is not a regular one, EFBIG for a
    /// file larger than `maxBytes`.
    int read(const std::string& path, std::size_t maxBytes);
    /// The text of the last successful read.
    std::string_view text() const { return {m_buffer.data(), m_length}; }

private:
    std::vector<char> m_buffer;
    std::size_t m_length = 0;
};

/// Whether an error of SmallFileReader::read means that the file, or the process it belongs
/// to, is no longer there.
bool vanished(int error);

/// `text` without the spaces, tabs and carriage returns around it, as the lines of the files
/// read here may have them.
std::string_view withoutBlanks(std::string_view text);

} // namespace tavlin
