#include "Numbers.h"

#include <QLocale>

#include <cfenv>
#include <cmath>

namespace tavlin {

QString formatMask(std::int64_t value) {
    if (value == 0)
        return {};
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<qlonglong>(value));
}

std::optional<double> readNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> roundHalfEven(double value, std::int64_t minimum,
                                          std::int64_t maximum) {
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint rounds by the current mode, which is round-half-even unless someone changed it.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    // Compare in double before converting: out-of-range conversions are undefined.
    if (rounded < static_cast<double>(minimum) || rounded >= static_cast<double>(maximum) + 1.0)
        return std::nullopt;
    const auto whole = static_cast<std::int64_t>(rounded);
    if (whole < minimum || whole > maximum)
        return std::nullopt;
    return whole;
}

} // namespace tavlin
