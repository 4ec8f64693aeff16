/*
 * Reads small regular files whole into a buffer that is reused across reads, returning an errno
 * value instead of throwing. The buffer starts at 4 KiB and doubles until a read comes up short or
 * the limit is passed. The helpers classify errors of a vanished process and trim blanks.
 */
#include "SmallFile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

constexpr std::size_t kFirstBufferBytes = 4096;

// The open file's content from offset 0 into `buffer`; 0 or the error.
int readAll(int fd, std::vector<char>& buffer, std::size_t& length, std::size_t maxBytes) {
    length = 0;
    for (;;) {
        const std::size_t wanted = buffer.size() - length;
        const ssize_t got = ::read(fd, buffer.data() + length, wanted);
        // A read interrupted by a signal is retried, not reported.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            length = 0;
            return error;
        }
        length += static_cast<std::size_t>(got);
        // The buffer holds at most maxBytes + 1 bytes, so a file of exactly maxBytes fits, and one
        // more byte proves the file too big.
        if (length > maxBytes) {
            length = 0;
            return EFBIG;
        }
        // A short read is taken as the end of the file; a full buffer means more may follow, so
        // the buffer grows.
        if (static_cast<std::size_t>(got) < wanted)
            return 0;
        buffer.resize(std::min(buffer.size() * 2, maxBytes + 1));
    }
}

} // namespace

int SmallFileReader::read(const std::string& path, std::size_t maxBytes) {
    m_length = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno;
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    if (error == 0) {
        if (m_buffer.empty())
            m_buffer.resize(std::min(kFirstBufferBytes, maxBytes + 1));
        error = readAll(fd, m_buffer, m_length, maxBytes);
    }
    ::close(fd);
    return error;
}

bool vanished(int error) {
    return error == ENOENT || error == ESRCH;
}

std::string_view withoutBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace tavlin
