#pragma once

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace tavlin {

/// The progress bar counts in int; a run of more than INT_MAX steps (a block of terabytes)
/// shows its progress capped there.
inline int progressCount(std::int64_t count) {
    return static_cast<int>(std::min<std::int64_t>(count, INT_MAX));
}

} // namespace tavlin
