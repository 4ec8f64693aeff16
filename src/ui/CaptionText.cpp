#include "CaptionText.h"

namespace tavlin {

QString visibleCaption(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i; // "&x" shows "x", "&&" shows "&"
            text.append(caption.at(i));
            continue;
        }
        text.append(c);
    }
    return text;
}

} // namespace tavlin
