#pragma once

#include "AppState.h"
#include "GuardDistance.h"
#include "MemoryHolders.h"
#include "MemoryStatus.h"

#include <QJsonObject>
#include <QString>

#include <vector>

namespace tavlin {

/// `tavlin --status --json`: the figures of the status as one JSON object, for scripts. Its keys
/// and words are English and stay as they are, whatever the language; later versions may add
/// keys, never change one. Sizes are whole bytes, shares are percent:
///
///   total_physical_bytes, available_physical_bytes   physical memory
///   commit_limit_bytes, available_commit_bytes       the paging-file figures: physical memory
///                                                    plus swap (page file), and what of it can
///                                                    still be committed
///   load_percent, free_percent                       whole numbers, adding up to 100
///   pressure_percent                                 memory pressure; absent where the system
///                                                    does not measure it
///   level                                            "emergency", "between" or "optimal"
///   largest                                          [{name, bytes}], largest first; absent
///                                                    where the system has no list, empty where
///                                                    it read none
///   guard                                            the nearest out-of-memory guard: {kind,
///                                                    limit_percent, now_percent,
///                                                    distance_points, warning}; absent where
///                                                    none is known. kind is "earlyoom",
///                                                    "systemd-oomd-swap",
///                                                    "systemd-oomd-pressure", "kernel" or
///                                                    "commit-limit"; the percentages are in
///                                                    the guard's own measure (GuardStanding)
///
/// The text is the compact document, one line, so that a log of repeated calls holds one object
/// a line.
namespace StatusJson {

/// The word of `level` ("between" for no level).
QString levelWord(AppState::Level level);
/// The word of a guard's kind.
QString guardWord(GuardKind kind);
/// The object of `status` at `level`; `largest` is the holders list, or none where the system
/// has no list; `guard` the nearest out-of-memory guard, where one is known.
QJsonObject object(const MemoryStatus& status, AppState::Level level,
                   const std::vector<MemoryHolder>* largest,
                   const std::optional<GuardStanding>& guard = std::nullopt);
/// The object as one line of compact JSON, without a line end.
QString text(const QJsonObject& object);

} // namespace StatusJson

} // namespace tavlin
