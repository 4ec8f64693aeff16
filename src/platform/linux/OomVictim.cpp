/*
 * Raises this process's oom_score_adj for the lifetime of an OomVictim and puts it back
 * afterwards. The constructor reads the current score, writes the highest one, and keeps the old
 * text only when both steps succeed. The destructor writes back only what was kept.
 */
#include "OomVictim.h"

#include <cerrno>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace tavlin {

namespace {

std::optional<std::string> readScore(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // One read of at most 32 bytes; the score file's text is a short number and a line end.
    char buffer[32];
    ssize_t got = 0;
    do {
        got = ::read(fd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got <= 0)
        return std::nullopt;
    // Kept as read, line end included, so the destructor can write it back unchanged.
    return std::string(buffer, static_cast<std::size_t>(got));
}

bool writeScore(const std::string& path, std::string_view score) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    ssize_t written = 0;
    do {
        written = ::write(fd, score.data(), score.size());
    } while (written < 0 && errno == EINTR);
    ::close(fd);
    // A partial write counts as a failure.
    return written == static_cast<ssize_t>(score.size());
}

} // namespace

OomVictim::OomVictim(std::string procRoot) : m_path(std::move(procRoot) + "/self/oom_score_adj") {
    auto previous = readScore(m_path);
    // Read first, so a score is never raised without a way back; a failed write leaves m_previous
    // empty and the destructor does nothing.
    if (previous && writeScore(m_path, "1000\n"))
        m_previous = std::move(previous);
}

OomVictim::~OomVictim() {
    if (m_previous)
        writeScore(m_path, *m_previous);
}

} // namespace tavlin
