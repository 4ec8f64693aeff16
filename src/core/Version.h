#pragma once

namespace tavlin {

/// Tavlin's own version, as the log header and the About window show it.
struct ProgramVersion {
    int major;
    int minor;
    int revision;
};

inline constexpr ProgramVersion kProgramVersion{1, 1, 2006};
inline constexpr const char* kProgramTitle = "Tavlin";

} // namespace tavlin
