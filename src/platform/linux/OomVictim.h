#pragma once

#include <optional>
#include <string>

namespace tavlin {

/// While an instance lives, the kernel ends this process first when memory runs out
/// (oom_score_adj 1000, the highest), so that a run whose block still exhausts memory costs no
/// other program its life. When it ends the score is what it was before, so that the monitor
/// is not the first victim while it only watches.
///
/// Raising one's own score needs no privilege, nor does lowering it back to a value the
/// process had; a score that cannot be read or written (no /proc) is left alone.
class OomVictim {
public:
    /// `procRoot` stands for /proc.
    explicit OomVictim(std::string procRoot = "/proc");
    ~OomVictim();
    OomVictim(const OomVictim&) = delete;
    OomVictim& operator=(const OomVictim&) = delete;

    /// True when the score was raised.
    bool raised() const { return m_previous.has_value(); }

private:
    std::string m_path;
    std::optional<std::string> m_previous; ///< the score before, as the kernel wrote it
};

} // namespace tavlin
