/*
 * Turns guard standings into the user's words, using names from GuardKind, percentages rounded for
 * display, and lines from the language table filled with those figures. row serves the details
 * panel and notice serves the warning.
 */
#include "GuardText.h"

#include "LanguageTable.h"

#include <QLocale>

#include <cmath>

namespace tavlin::GuardText {

namespace {

QString line(const LanguageTable& language, int n) {
    return language.lines().value(n);
}

} // namespace

QString percent(double value) {
    // Rounding to tenths before choosing the decimals makes 9.96 become 10.0 and print as "10",
    // while 7.46 prints as "7.5".
    const double tenths = std::round(value * 10) / 10;
    return QLocale().toString(tenths, 'f', tenths == std::floor(tenths) ? 0 : 1);
}

QString name(GuardKind kind, const LanguageTable& language) {
    switch (kind) {
    case GuardKind::Earlyoom:
        return QStringLiteral("earlyoom");
    case GuardKind::OomdSwap:
    case GuardKind::OomdPressure:
        return QStringLiteral("systemd-oomd");
    case GuardKind::Kernel:
        return line(language, KernelLine);
    case GuardKind::CommitLimit:
        return line(language, CommitLimitLine);
    }
    // Reached only for a value outside GuardKind's members.
    return {};
}

QString row(const std::optional<GuardStanding>& standing, const LanguageTable& language) {
    if (!standing)
        return line(language, NoneLine);
    // The distance is floored first, so 7.9 points read as "7" and are not rounded up to "8" by
    // percent.
    return language.fill(line(language, RowLine),
                         {name(standing->kind, language), percent(std::floor(standing->distance))});
}

QString notice(const GuardStanding& standing, const LanguageTable& language) {
    switch (standing.kind) {
    case GuardKind::Earlyoom:
        return language.fill(line(language, EarlyoomLine),
                             {percent(standing.limit), percent(standing.now)});
    case GuardKind::OomdSwap:
        return language.fill(line(language, OomdSwapLine),
                             {percent(standing.limit), percent(standing.now)});
    case GuardKind::OomdPressure:
        // The pressure line takes the limit, the duration and the current pressure as %1, %2 and
        // %3, in that order.
        return language.fill(
            line(language, OomdPressureLine),
            {percent(standing.limit), percent(standing.durationSeconds), percent(standing.now)});
    case GuardKind::Kernel:
        return language.fill(line(language, KernelNoticeLine), {percent(standing.now)});
    case GuardKind::CommitLimit:
        return language.fill(line(language, CommitNoticeLine), {percent(standing.now)});
    }
    return {};
}

} // namespace tavlin::GuardText
