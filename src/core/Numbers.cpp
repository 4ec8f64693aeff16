#include "Numbers.h"

#include <QLocale>

#include <cfenv>
#include <cmath>

namespace tavlin {

namespace {

/// The positions (in UTF-16 units) just after each digit of the first run of digits in
/// `text`; digits may be any script's, some of which lie outside the basic plane.
QList<qsizetype> digitEnds(const QString& text) {
    QList<qsizetype> ends;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const char32_t code =
            pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const qsizetype next = i + (pair ? 2 : 1);
        if (QChar::isDigit(code))
            ends.append(next);
        else if (!ends.isEmpty())
            break;
        i = next;
    }
    return ends;
}

/// Whether the whole-number part of `text` is grouped by threes with the locale's group
/// separator (one to three digits before the first separator, three between and after the
/// others), and holds at least one separator.
bool groupedByThrees(const QString& text, const QLocale& locale) {
    const QString whole = text.left(text.indexOf(locale.decimalPoint()));
    const QStringList groups = whole.split(locale.groupSeparator());
    if (groups.size() < 2)
        return false;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QList<qsizetype> ends = digitEnds(groups.at(i));
        if (i == 0 ? (ends.isEmpty() || ends.size() > 3) : ends.size() != 3)
            return false;
        if (i > 0 && ends.last() != groups.at(i).size())
            return false; // something other than digits after a separator
    }
    return true;
}

} // namespace

QString megabytesText(std::int64_t bytes) {
    constexpr std::int64_t mb = 1048576;
    return QLocale().toString(static_cast<qlonglong>((bytes + mb / 2) / mb));
}

QString formatMask(std::int64_t value) {
    if (value == 0)
        return {};
    // The locale's digits and sign, grouped here: the locales' own rules group by twos after
    // the first three (en_IN) or leave four-digit figures whole (es_ES, pl_PL ...), where the
    // mask always groups by threes.
    const QLocale locale;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(static_cast<qlonglong>(value));
    const QList<qsizetype> ends = digitEnds(text);
    for (qsizetype n = 3; n < ends.size(); n += 3)
        text.insert(ends.at(ends.size() - 1 - n), locale.groupSeparator());
    return text;
}

std::optional<double> readNumber(const QString& text) {
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QLocale locale;
    bool ok = false;
    double value = locale.toDouble(trimmed, &ok);
    // Grouping by threes, as formatMask writes it, is refused by some locales' own rules
    // (en_IN, es_ES for four digits, sq_AL); such a text is read without its separators.
    if (!ok && groupedByThrees(trimmed, locale))
        value = locale.toDouble(trimmed.remove(locale.groupSeparator()), &ok);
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
