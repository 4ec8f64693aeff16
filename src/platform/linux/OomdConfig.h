#pragma once

#include "OomGuards.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlin {

/// systemd-oomd's configuration, read as systemd reads oomd.conf.
namespace OomdConfig {

/// The files that make the configuration below `root` (the system's "/" is ""), in the order
/// they apply, later ones overriding earlier ones: the first of /etc, /run, /usr/local/lib and
/// /usr/lib that holds systemd/oomd.conf, then the drop-ins `*.conf` of the four
/// systemd/oomd.conf.d folders sorted by their file names, where a name in an earlier folder
/// (/etc before /run before /usr/local/lib before /usr/lib) hides the same name in a later one.
/// Only names are listed; a file that cannot be read later counts as empty.
std::vector<std::string> files(const std::string& root);

/// Applies the [OOM] settings of one file's `text` to `limits`. Lines are `Key=Value` with
/// blanks around either; `#` and `;` start comments; other sections are passed over. An empty
/// value sets the default again; a value that cannot be read is left out, and the earlier one
/// stands, as systemd-oomd does with a warning.
void apply(std::string_view text, OomdLimits& limits);

/// A systemd percentage: "90%", "92.5%", "925‰", "9250‱"; none unless it lies from 0 to 100 %.
std::optional<double> parsePercent(std::string_view text);
/// A systemd time span in seconds: "30s", "1min", "1min 30s", "2h30m", "500ms", or a bare
/// number of seconds; none for "infinity", an unknown unit or anything else.
std::optional<double> parseSeconds(std::string_view text);

} // namespace OomdConfig

} // namespace tavlin
