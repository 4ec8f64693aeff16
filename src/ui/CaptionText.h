#pragma once

#include <QString>

namespace tavlin {

/// The text a label shows for a caption: "&" marks the access key and is not shown, "&&"
/// shows one "&". Buttons and menu items read the marker themselves; labels without a buddy
/// would show it.
QString visibleCaption(const QString& caption);

} // namespace tavlin
