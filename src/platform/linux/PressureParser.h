#pragma once

#include <optional>
#include <string_view>

namespace tavlin {

/// The "some avg10" figure of a pressure stall file such as /proc/pressure/memory:
///
///     some avg10=3.25 avg60=1.02 avg300=0.20 total=123456
///     full avg10=0.00 avg60=0.00 avg300=0.00 total=2345
///
/// the share of the last 10 seconds in which at least one task waited for memory, in percent.
/// The "full" line (all tasks waiting at once) is not needed and may be missing, as it is for
/// the CPU on older kernels. Nothing when the "some" line, its avg10 field or a number from 0 to
/// 100 is missing: the file is then no pressure file Tavlin knows.
std::optional<double> parsePressureSomeAvg10(std::string_view text);

} // namespace tavlin
