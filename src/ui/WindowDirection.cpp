#include "WindowDirection.h"

#include "LanguageTable.h"

#include <QGuiApplication>

namespace tavlin {

void applyWindowDirection(const LanguageTable& table) {
    // Qt tells every widget of a change, and only of a change.
    QGuiApplication::setLayoutDirection(table.direction());
}

} // namespace tavlin
