#pragma once

#include <QString>

class QWidget;

namespace tavlin {

/// The text a label shows for a caption: "&" marks the access key and is not shown, "&&"
/// shows one "&". Buttons and menu items read the marker themselves; labels without a buddy
/// would show it.
QString visibleCaption(const QString& caption);

/// Puts a caption on the control named `control` inside `window`: a group box's title, a
/// button's text, or a label's plain text (its "&" an access key when the label has a buddy,
/// hidden otherwise). Returns the control, or nullptr when the window has none of that name.
QWidget* setControlCaption(QWidget& window, const QString& control, const QString& text);

/// Puts a tooltip that shows the characters of `text` (see plainToolTip) on the control named
/// `control` inside `window`.
void setControlToolTip(QWidget& window, const QString& control, const QString& text);

/// The tooltip that shows `text` character for character. Qt shows a tooltip as rich text
/// when it looks like markup (Qt::mightBeRichText); such a text is escaped into rich text
/// that shows its characters, and any other text stays as it is.
QString plainToolTip(const QString& text);

/// The characters a tooltip shows: the inverse of plainToolTip, for whatever reads a
/// tooltip as a name.
QString toolTipShownText(const QString& toolTip);

/// Centres a top-level window on its screen, shows it and brings it to the front.
void showCentred(QWidget& window);

} // namespace tavlin
