#include "LoadGraphPicture.h"

#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <algorithm>

namespace tavlin {

namespace {
const QColor kBarColour(0, 70, 213);
/// Orange: apart from the bars' blue for every kind of colour vision, and from white.
const QColor kPressureColour(230, 97, 0);
const QColor kBackground(Qt::white);
/// The graph's coordinate system: left 0, top 100, width 100, height -100, so that y = 0 lies
/// at the bottom edge.
const QRect kWindow(0, 100, 100, -100);
/// The same, mirrored: x = 0 at the right edge and 100 at the left edge.
const QRect kMirroredWindow(100, 100, -100, -100);
} // namespace

LoadGraphPicture::LoadGraphPicture(LoadGraph& graph) : m_graph(graph) {}

QColor LoadGraphPicture::barColour() {
    return kBarColour;
}

QColor LoadGraphPicture::pressureColour() {
    return kPressureColour;
}

void LoadGraphPicture::UpdateGraph(QPaintDevice& Pbox, std::int32_t BAR_HEIGHT,
                                   bool isScrollStyle) {
    if (isScrollStyle)
        ScrollStyle(BAR_HEIGHT, Pbox);
}

void LoadGraphPicture::ScrollStyle(std::int32_t BAR_HEIGHT, QPaintDevice& Pbox) {
    m_graph.ScrollStyle(BAR_HEIGHT);
    draw(Pbox, m_graph.LoadHistory(), m_mirrored, m_graph.pressureHistory());
}

bool LoadGraphPicture::draw(QPaintDevice& Pbox, const LoadGraph::History& history, bool mirrored,
                            const LoadGraph::PressureHistory& pressure) {
    QPainter painter;
    if (!openSurface(painter, Pbox, mirrored))
        return false;
    paintBars(painter, history);
    paintPressure(painter, pressure);
    return true;
}

bool LoadGraphPicture::openSurface(QPainter& painter, QPaintDevice& Pbox, bool mirrored) {
    // A null image has no paint engine; asking QPainter to begin on it only prints a warning.
    if (Pbox.width() <= 0 || Pbox.height() <= 0 || !painter.begin(&Pbox))
        return false;
    // Images and pixmaps report their size in device pixels while the painter works in
    // device-independent ones; the viewport is the surface in the latter.
    const qreal ratio = Pbox.devicePixelRatioF();
    painter.setViewport(0, 0, qRound(Pbox.width() / ratio), qRound(Pbox.height() / ratio));
    painter.setWindow(mirrored ? kMirroredWindow : kWindow);
    return true;
}

void LoadGraphPicture::paintBars(QPainter& painter, const LoadGraph::History& history) {
    painter.fillRect(QRectF(0, 0, 100, 100), kBackground);
    // A cosmetic pen keeps its width in device pixels under the 0..100 scale; it is widened
    // with the device pixel ratio so that a bar looks the same on a high-density screen. Flat
    // ends make a bar of height 0 draw nothing and a bar of 100 end at the top edge.
    const qreal ratio = painter.device()->devicePixelRatioF();
    QPen pen(kBarColour);
    pen.setCosmetic(true);
    pen.setWidth(std::max(1, qRound(BarPenWidth * ratio)));
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    for (int i = 0; i < LoadGraph::HistorySize - 1; ++i)
        painter.drawLine(QPointF(i, 0), QPointF(i, history[i + 1]));
}

void LoadGraphPicture::paintPressure(QPainter& painter,
                                     const LoadGraph::PressureHistory& pressure) {
    // Slot i + 1 at x = i, as its bar. A value at 0 lies on the bottom edge, under the bars'
    // feet; the line is clipped to the surface.
    const qreal ratio = painter.device()->devicePixelRatioF();
    QPen pen(kPressureColour);
    pen.setCosmetic(true);
    pen.setWidthF(PressurePenWidth * ratio);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto at = [&](int slot) {
        return QPointF(slot - 1, std::clamp(*pressure[slot], 0.0, 100.0));
    };
    QPolygonF line;
    const auto flush = [&] {
        if (line.size() == 1)
            painter.drawPoint(line.front());
        else if (line.size() > 1)
            painter.drawPolyline(line);
        line.clear();
    };
    for (int slot = 1; slot < LoadGraph::HistorySize; ++slot) {
        if (pressure[slot])
            line.append(at(slot));
        else
            flush();
    }
    flush();
}

void LoadGraphPicture::setSurfaceSize(QSize size, qreal devicePixelRatio) {
    if (devicePixelRatio <= 0)
        devicePixelRatio = 1.0;
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    if (!m_picture.isNull() && m_picture.size() == pixels &&
        m_picture.devicePixelRatio() == devicePixelRatio)
        return;
    if (pixels.isEmpty()) {
        m_picture = QImage();
        return;
    }
    m_picture = QImage(pixels, QImage::Format_RGB32);
    m_picture.setDevicePixelRatio(devicePixelRatio);
    redraw();
}

void LoadGraphPicture::redraw() {
    draw(m_picture, m_graph.LoadHistory(), m_mirrored, m_graph.pressureHistory());
}

void LoadGraphPicture::setMirrored(bool mirrored) {
    if (m_mirrored == mirrored)
        return;
    m_mirrored = mirrored;
    redraw();
}

} // namespace tavlin
