#pragma once

#include "MemoryStatus.h"

#include <QString>

namespace tavlin {

/// The language line that names the memory pressure ("Memory pressure:").
inline constexpr int PressureCaptionLine = 199;

/// The memory pressure as Tavlin shows it: the percentage with two decimals in the user's
/// locale, a blank and "%" ("3.25 %", "3,25 %" in German).
QString pressureText(double percent);

/// The tray icon's tooltip: the program's title, and where the system reports the memory
/// pressure a second line with `caption` (line PressureCaptionLine) and the pressure.
QString trayToolTip(const MemoryStatus& status, const QString& caption);

} // namespace tavlin
