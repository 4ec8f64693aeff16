#pragma once

#include <string>

namespace tavlin {

/// Asks the kernel to end this process first when memory runs out (oom_score_adj 1000,
/// the highest), so that an optimisation run that still exhausts memory costs no other
/// program its life. `procRoot` stands for /proc. False when the file cannot be written;
/// raising one's own score needs no privilege, so that happens only without /proc.
bool preferAsOomVictim(const std::string& procRoot = "/proc");

} // namespace tavlin
