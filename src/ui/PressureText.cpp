/*
 * Formats the memory pressure for display and builds the tray tooltip from the program's title and
 * that pressure.
 */
#include "PressureText.h"

#include "Version.h"

#include <QLocale>

namespace tavlin {

QString pressureText(double percent) {
    return QLocale().toString(percent, 'f', 2) + QStringLiteral(" %");
}

QString trayToolTip(const MemoryStatus& status, const QString& caption) {
    QString tip = QString::fromLatin1(kProgramTitle);
    // Where no pressure is reported, the tooltip is the title alone.
    if (status.memoryPressure)
        tip +=
            QLatin1Char('\n') + caption + QLatin1Char(' ') + pressureText(*status.memoryPressure);
    return tip;
}

} // namespace tavlin
