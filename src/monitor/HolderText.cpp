/*
 * Renders memory holders as display text, cleaning their names and filling size lines from the
 * language table.
 */
#include "HolderText.h"

#include "LanguageTable.h"
#include "Numbers.h"

namespace tavlin::HolderText {

QString name(const MemoryHolder& holder) {
    QString text = QString::fromStdString(holder.name);
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    // Trimming after the replacement drops blanks left by leading or trailing controls, and a name
    // made only of controls becomes empty.
    return text.trimmed();
}

QString size(const MemoryHolder& holder, const LanguageTable& language) {
    return language.fill(language.lines().value(SizeLine), {megabytesText(holder.bytes)});
}

QString largest(const MemoryHolder& holder, const LanguageTable& language) {
    return language.fill(language.lines().value(LargestLine),
                         {name(holder), megabytesText(holder.bytes)});
}

} // namespace tavlin::HolderText
