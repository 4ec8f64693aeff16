#pragma once

#include "OomGuards.h"

#include <string_view>

namespace tavlin {

/// earlyoom's limits from its command line, the content of /proc/<pid>/cmdline (arguments
/// ending in NUL bytes, the program's name first), read as earlyoom's getopt reads them:
/// `-m PERCENT[,KILL_PERCENT]`, `-s PERCENT[,KILL_PERCENT]`, `-M SIZE[,KILL_SIZE]` and
/// `-S SIZE[,KILL_SIZE]` (sizes in KiB), joined (`-m5`) or apart (`-m 5`), in a cluster of
/// flags (`-dm 5`), anywhere among the other arguments until `--`. Only the first value
/// counts: it is where earlyoom sends SIGTERM, the warning before SIGKILL. A later option
/// overrides an earlier one. Arguments of earlyoom's other options (`-r 60`, `--prefer
/// REGEX` …) are skipped, so that a "-m" among them is not read. A value that is no number
/// or out of range (a percent beyond 0 to 100, a negative size) is left out, and the option's
/// earlier value or default (10 %) stands.
EarlyoomLimits parseEarlyoomArguments(std::string_view cmdline);

} // namespace tavlin
