#pragma once

#include <QSize>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tavlin {

/// Builders for the named controls of the main window's panels; tests and the caption binding
/// find each control by its name.

/// A label named `name` that shows `text`.
QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent);
/// A picture named `name`: the image `resource`, drawn at `size` logical pixels.
QLabel* namedPicture(const QString& name, const QString& resource, const QSize& size,
                     QWidget* parent);
/// Logical pixels of a number field in the design: room for four digits.
constexpr int FieldWidth = 44;

/// A right-aligned number field named `name` into which the user types at most `maxLength`
/// characters: `designWidth` logical pixels wide, wider where the digits need it in the
/// current font.
QLineEdit* numberField(const QString& name, int maxLength, QWidget* parent,
                       int designWidth = FieldWidth);
/// A group box named `name` with the title `title`.
QGroupBox* namedFrame(const QString& name, const QString& title, QWidget* parent);
/// Shows the widget's text in grey.
void setGreyText(QWidget* widget);
/// Keeps the place of a control that shows and hides during a run, so that nothing jumps.
void keepPlaceWhenHidden(QWidget* widget);

} // namespace tavlin
