#pragma once

#include <QStringList>

#include <functional>

class QAbstractButton;
class QWidget;

namespace tavlin {

/// What makes a window usable from the keyboard alone, beyond what its controls do by
/// themselves.

/// Puts the controls named `names` (found inside `window`) into the Tab order in the order
/// given, the order in which a person reads the window. Names the window does not hold are
/// left out.
void setReadingOrder(QWidget& window, const QStringList& names);

/// Enter presses the push button that has the focus, as Space does, in every push button of
/// `window`. (Qt does this by itself only in dialogs.)
void enterPressesFocusedButton(QWidget& window);

/// Escape anywhere in `window` clicks the button that `button` returns at that moment;
/// nothing when it returns none.
void escapeClicks(QWidget& window, std::function<QAbstractButton*()> button);

} // namespace tavlin
