#pragma once

#include "ManagedOom.h"

#include <QDBusConnection>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tavlin {

/// Reads the ManagedOOM settings of the units over the user's programs (userUnitNames) from
/// the service manager, org.freedesktop.systemd1 on `bus`: for each unit it has loaded, its
/// object from GetUnit and four properties. A unit it has not loaded is left out.
///
/// Each call waits at most `timeoutMs`; the first that fails for another reason than a unit
/// not loaded (no manager on the bus, no reply in time) ends the reading with nothing, so a
/// manager that does not answer holds the caller no longer than that once.
std::optional<std::vector<UnitOomSettings>>
readUnitOomSettings(const QDBusConnection& bus, std::uint32_t uid, int timeoutMs = 250);

/// The settings of the user's units from the system bus, for LinuxOomGuards.
std::function<std::optional<std::vector<UnitOomSettings>>()> systemBusUnitOomSettings();

} // namespace tavlin
