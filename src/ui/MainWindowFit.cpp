// Positions are logical pixels of the client area, from its left edge as a left-to-right
// language has them; a right-to-left language mirrors them. The window is 362 x 465 at least
// and grows when the desktop's font or a language's texts need more: the frames take the size
// their layouts ask for, and the header and footer stretch across the width.

#include "MainWindow.h"
#include "MainWindowMetrics.h"
#include "Shape.h"

#include <QEvent>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace tavlin {

using namespace MainWindowMetrics;

int MainWindow::frameMinimumWidth(const QGroupBox& box) {
    if (!box.isHidden())
        return box.minimumSizeHint().width();
    // A hidden frame is not told when its panel's texts change, and its layout may still hold
    // the sizes of earlier captions: its panel's own hint, the margins and the title count.
    const QLayout* layout = box.layout();
    const QWidget* panel = layout->itemAt(0)->widget();
    const QMargins inner = layout->contentsMargins() + box.contentsMargins();
    const int title = box.fontMetrics().horizontalAdvance(box.title()) + 16;
    return qMax(title, panel->minimumSizeHint().width() + inner.left() + inner.right());
}

void MainWindow::fitToContents() {
    // Still being built; or minimised, where a new size on X11 would bring the window back
    // out of the task bar: it is fitted when it comes back.
    if (!m_command1 || isMinimized())
        return;
    // The frames' widths and the upper panels' heights are what their layouts ask for in the
    // current font; the graph takes the rest, and the window grows where the design's size is
    // too small. The configuration panel covers the first two panels, the log overlay all three.
    int frameWidth = ClientWidth - 2 * FrameLeft;
    for (QGroupBox* box : {m_frame1, m_frame2, m_frame3, m_frame4, m_frameLog})
        frameWidth = qMax(frameWidth, frameMinimumWidth(*box));
    const int footerHeight =
        qMax(FooterHeight, m_command1->sizeHint().height() + 2 * FooterPadding);
    const int detailsHeight = m_frame1->minimumSizeHint().height();
    const int upperHeight = qMax(detailsHeight + FrameGap + m_frame2->minimumSizeHint().height(),
                                 m_frame3->minimumSizeHint().height());
    // The graph keeps about the height the design gives it beside its text, six lines of the
    // interface font, so that a larger font does not squeeze it to a strip.
    const int graphMinimum =
        qMax(m_frame4->minimumSizeHint().height(), GraphLines * m_frame4->fontMetrics().height());
    const int panelsHeight =
        qMax(upperHeight + FrameGap + graphMinimum, m_frameLog->minimumSizeHint().height());
    const QSize size = QSize(ClientWidth, ClientHeight)
                           .expandedTo(QSize(frameWidth + 2 * FrameLeft,
                                             PanelTop + panelsHeight + 4 + footerHeight));
    setFixedSize(size);

    const int width = size.width();
    // Placed as in a left-to-right window; a right-to-left language mirrors the places: the
    // banner at the right, the About picture at the left, the first panel button at the right.
    const QRect client(QPoint(0, 0), size);
    const auto place = [this, &client](QWidget* widget, QPoint leftToRight) {
        widget->setGeometry(
            QStyle::visualRect(layoutDirection(), client, QRect(leftToRight, widget->size())));
    };
    m_header->setGeometry(0, 0, width, HeaderHeight);
    place(m_image1, QPoint(4, (HeaderHeight - m_image1->height()) / 2));
    place(m_image2, QPoint(width - m_image2->width() - 9, (HeaderHeight - m_image2->height()) / 2));
    for (int i = 0; i < 4; ++i) {
        // The buttons stand evenly across the window, each in the middle of its quarter.
        const int centre = (2 * i + 1) * width / 8;
        place(m_coolButton[i], QPoint(centre - ButtonSize / 2, ButtonTop));
        place(m_marker[i], QPoint(centre - MarkerSize / 2, HeaderHeight));
    }
    m_thinBand->setGeometry(0, BandTop, width, BandHeight);
    const int footerTop = size.height() - footerHeight;
    m_footer->setGeometry(0, footerTop, width, footerHeight);

    const int frameW = width - 2 * FrameLeft;
    const int bottom = footerTop - 4;
    const int graphTop = PanelTop + upperHeight + FrameGap;
    m_frame1->setGeometry(FrameLeft, PanelTop, frameW, detailsHeight);
    m_frame2->setGeometry(FrameLeft, PanelTop + detailsHeight + FrameGap, frameW,
                          upperHeight - detailsHeight - FrameGap);
    m_frame3->setGeometry(FrameLeft, PanelTop, frameW, upperHeight);
    m_frame4->setGeometry(FrameLeft, graphTop, frameW, bottom - graphTop);
    m_frameLog->setGeometry(FrameLeft, PanelTop, frameW, bottom - PanelTop);
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A caption or the desktop's font changed: the texts may need another size.
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        fitToContents();
        break;
    default:
        break;
    }
    return handled;
}

} // namespace tavlin
