#include "TextDirection.h"

#include <QString>

namespace tavlin {

namespace {

/// True when the first strong character of `text` is a left-to-right one. Isolates and
/// embeddings are not looked into: a language's texts do not use them.
bool startsLeftToRight(const QString& text) {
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
    return rightToLeft > leftToRight ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace tavlin
