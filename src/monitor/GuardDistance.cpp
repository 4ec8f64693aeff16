#include "GuardDistance.h"

#include <algorithm>
#include <utility>

namespace tavlin::GuardDistance {

namespace {

double percentOf(std::int64_t share, std::int64_t total) {
    return 100.0 * double(std::clamp<std::int64_t>(share, 0, total)) / double(total);
}

// A guard that acts when `now` falls to `limit` and warns from `warnAt` down.
GuardStanding falling(GuardKind kind, double limit, double now, double warnAt) {
    return {kind, limit, now, std::max(0.0, now - limit), now <= warnAt, 0};
}

// A guard that acts when `now` rises to `limit` and warns from `warnAt` up.
GuardStanding rising(GuardKind kind, double limit, double now, double warnAt) {
    return {kind, limit, now, std::max(0.0, limit - now), now >= warnAt, 0};
}

GuardStanding earlyoom(const EarlyoomLimits& limits, const MemoryStatus& status,
                       std::int64_t swapTotal, std::int64_t swapFree) {
    const double memoryLimit = limits.memoryPercentOf(status.dwTotalPhys);
    const double available = percentOf(status.dwAvailPhys, status.dwTotalPhys);
    GuardStanding memory = falling(GuardKind::Earlyoom, memoryLimit, available, 2 * memoryLimit);
    // earlyoom counts a machine without swap as one whose swap is all used.
    if (swapTotal <= 0)
        return memory;
    const double swapLimit = limits.swapPercentOf(swapTotal);
    GuardStanding swap =
        falling(GuardKind::Earlyoom, swapLimit, percentOf(swapFree, swapTotal), 2 * swapLimit);
    // It acts when both have fallen: the one farther from its minimum is the distance.
    GuardStanding& farther = swap.distance > memory.distance ? swap : memory;
    farther.warning = memory.warning && swap.warning;
    return farther;
}

} // namespace

std::vector<GuardStanding> measure(const OomGuardSet& guards, const MemoryStatus& status) {
    std::vector<GuardStanding> standings;
    if (status.dwTotalPhys <= 0 || status.dwTotalPageFile <= 0)
        return standings;
    // On Linux the page file's figures are memory plus swap: the difference is the swap.
    const std::int64_t swapTotal =
        std::max<std::int64_t>(0, status.dwTotalPageFile - status.dwTotalPhys);
    const std::int64_t swapFree =
        std::clamp<std::int64_t>(status.dwAvailPageFile - status.dwAvailPhys, 0, swapTotal);
    if (guards.earlyoom)
        standings.push_back(earlyoom(*guards.earlyoom, status, swapTotal, swapFree));
    if (guards.oomd && guards.oomd->swapManaged && swapTotal > 0) {
        const double limit = guards.oomd->swapUsedPercent;
        standings.push_back(rising(GuardKind::OomdSwap, limit,
                                   percentOf(swapTotal - swapFree, swapTotal),
                                   100 - 2 * (100 - limit)));
    }
    if (guards.oomd && guards.oomd->pressureManaged && status.memoryPressure) {
        const double limit = guards.oomd->pressurePercent;
        GuardStanding pressure =
            rising(GuardKind::OomdPressure, limit, *status.memoryPressure, limit / 2);
        pressure.durationSeconds = guards.oomd->pressureDurationSeconds;
        standings.push_back(pressure);
    }
    const double commitLeft = percentOf(status.dwAvailPageFile, status.dwTotalPageFile);
    if (guards.kernel)
        standings.push_back(falling(GuardKind::Kernel, 0, commitLeft, CommitMarginPercent));
    if (guards.commitLimit)
        standings.push_back(falling(GuardKind::CommitLimit, 0, commitLeft, CommitMarginPercent));
    return standings;
}

std::optional<GuardStanding> nearest(const std::vector<GuardStanding>& standings,
                                     bool warningOnly) {
    const auto lastResort = [](const GuardStanding& standing) {
        return standing.kind == GuardKind::Kernel || standing.kind == GuardKind::CommitLimit;
    };
    std::optional<GuardStanding> found;
    for (const GuardStanding& standing : standings) {
        if (warningOnly && !standing.warning)
            continue;
        if (!found || std::pair(lastResort(standing), standing.distance) <
                          std::pair(lastResort(*found), found->distance))
            found = standing;
    }
    return found;
}

} // namespace tavlin::GuardDistance
