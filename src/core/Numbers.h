#pragma once

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>

namespace tavlin {

/// A whole number with the "###,###,###,###" mask: groups of three with the thousands
/// separator of the default locale, no leading zeros, and an empty text for 0.
QString formatMask(std::int64_t value);

/// Bytes in whole megabytes of 1,048,576 bytes, halves up, as a number of the default locale
/// ("812", "1,024" in English). For bytes of 0 or more.
QString megabytesText(std::int64_t bytes);

/// Reads a text as a number in the default locale: surrounding blanks, leading zeros,
/// a sign, group separators and decimals are accepted. Empty when the text is no number.
std::optional<double> readNumber(const QString& text);

/// Brings a number to the nearest whole number, halves to the even neighbour (2.5 gives 2,
/// 3.5 gives 4). Empty when the result lies outside [minimum, maximum].
std::optional<std::int64_t> roundHalfEven(double value, std::int64_t minimum, std::int64_t maximum);

/// readNumber, then roundHalfEven into the range of T.
template <typename T> std::optional<T> readWholeNumber(const QString& text) {
    const auto number = readNumber(text);
    if (!number)
        return std::nullopt;
    const auto whole =
        roundHalfEven(*number, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (!whole)
        return std::nullopt;
    return static_cast<T>(*whole);
}

} // namespace tavlin
