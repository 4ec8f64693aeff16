#include "PictureButton.h"

#include "CaptionText.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace tavlin {

PictureButton::PictureButton(const QString& name, const QString& resource, const QSize& pictureSize,
                             const QSize& size, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(name);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIcon(QIcon(resource));
    setIconSize(pictureSize);
    setFixedSize(size);
    // The keyboard reaches it by Tab; a click with the mouse leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

bool PictureButton::event(QEvent* event) {
    // The tooltip is the button's only text: whatever sets it names the button too.
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleName(toolTipShownText(toolTip()));
    return QToolButton::event(event);
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    // Space is a button's own key; Enter presses it too, as it does a focused push button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void PictureButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    // A flat button shows no focus of its own in most styles: the style's focus frame is drawn
    // around the picture, as it is around a caption.
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    option.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

} // namespace tavlin
