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

/// The legal copyright text of the program's version information.
inline constexpr const char* kLegalCopyright = "Copyright (C) 2026 Tavlin developers";

/// The maker's details, as the About window shows them. The web site is also the host of
/// the bug-report and forum pages.
inline constexpr const char* kMakerName = "Tavlin developers";
inline constexpr const char* kMakerEmail = "tavlin@example.org";
inline constexpr const char* kMakerWebSite = "https://tavlin.example.org";

} // namespace tavlin
