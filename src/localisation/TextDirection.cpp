/*
 * Decides from a language's own texts whether it reads right to left, and fills numbered
 * placeholders in a pattern. For right-to-left text it wraps each argument in a direction isolate.
 * Both functions rely on QChar's Unicode direction and digit classes and share no state.
 */
#include "TextDirection.h"

#include <QString>

namespace tavlin {

namespace {

/// True when the first strong character of `text` is a left-to-right one. Isolates and
/// embeddings are not looked into: a language's texts do not use them.
bool startsLeftToRight(const QString& text) {
    // Weak and neutral characters are skipped, and a text without any strong character yields
    // false.
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
            return true;
        case QChar::DirR:
        case QChar::DirAL:
            return false;
        default:
            break;
        }
    }
    return false;
}

} // namespace

Qt::LayoutDirection languageDirection(const QStringList& texts) {
    qsizetype rightToLeft = 0;
    qsizetype leftToRight = 0;
    for (const QString& text : texts) {
        if (text.isRightToLeft())
            ++rightToLeft;
        else if (startsLeftToRight(text))
            ++leftToRight;
    }
    // A tie, including 0 against 0, gives LeftToRight.
    return rightToLeft > leftToRight ? Qt::RightToLeft : Qt::LeftToRight;
}

QString fillArguments(const QString& pattern, const QStringList& arguments,
                      Qt::LayoutDirection direction) {
    constexpr QChar FirstStrongIsolate(0x2068);
    constexpr QChar PopDirectionalIsolate(0x2069);
    QString text;
    text.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        const auto digit = [&pattern](qsizetype at) {
            return at < pattern.size() ? pattern.at(at).digitValue() : -1;
        };
        const int first = digit(i + 1);
        // first is -1 for a non-digit and 0 for '0', so "%0" and a trailing '%' are copied as
        // written.
        if (c != QLatin1Char('%') || first <= 0) {
            text.append(c);
            continue;
        }
        const int second = digit(i + 2);
        const int n = second >= 0 ? first * 10 + second : first;
        // "%12" with three arguments fails this test and keeps its '%'; later passes then copy its
        // digits one by one.
        if (n > arguments.size()) {
            text.append(c);
            continue;
        }
        if (direction == Qt::RightToLeft)
            text.append(FirstStrongIsolate + arguments.at(n - 1) + PopDirectionalIsolate);
        else
            text.append(arguments.at(n - 1));
        // This skips the placeholder's digits, and the loop's ++i passes the '%'.
        i += second >= 0 ? 2 : 1;
    }
    return text;
}

} // namespace tavlin
