/*
 * Paints a borderless widget filled with one colour, either as a rectangle or as an ellipse that
 * fills its area.
 */
#include "Shape.h"

#include <QPainter>

namespace tavlin {

Shape::Shape(Kind kind, const QColor& colour, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_colour(colour) {}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    // Only the ellipse is antialiased; the rectangle fills the widget's whole integer rect.
    if (m_kind == Kind::Circle) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawEllipse(QRectF(rect()));
    } else {
        painter.drawRect(rect());
    }
}

} // namespace tavlin
