#include "LoadGraph.h"

#include "MemorySampler.h"

#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <limits>

namespace tavlin {

namespace {
const QColor kBarColour(0, 70, 213);
const QColor kBackground(Qt::white);
/// The graph's coordinate system: left 0, top 100, width 100, height -100, so that y = 0 lies
/// at the bottom edge.
const QRect kWindow(0, 100, 100, -100);
} // namespace

LoadGraph::LoadGraph(const MemorySampler& sampler, QObject* parent)
    : QObject(parent), m_sampler(sampler) {
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LoadGraph::Timer_Graph_Timer);
}

void LoadGraph::start() {
    m_timer.setInterval(IntervalMs);
    m_timer.start();
}

std::int32_t LoadGraph::loadValue(const MemorySampler& sampler) {
    if (!sampler.hasSample())
        return 0;
    const std::int64_t load = sampler.status().dwMemoryLoad;
    if (load < std::numeric_limits<std::int32_t>::min() ||
        load > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(load);
}

void LoadGraph::Timer_Graph_Timer() {
    UpdateGraph(m_picture, loadValue(m_sampler), true);
    emit updated();
}

bool LoadGraph::openSurface(QPainter& painter, QPaintDevice& Pbox) {
    // A null image has no paint engine; asking QPainter to begin on it only prints a warning.
    if (Pbox.width() <= 0 || Pbox.height() <= 0 || !painter.begin(&Pbox))
        return false;
    // Images and pixmaps report their size in device pixels while the painter works in
    // device-independent ones; the viewport is the surface in the latter.
    const qreal ratio = Pbox.devicePixelRatioF();
    painter.setViewport(0, 0, qRound(Pbox.width() / ratio), qRound(Pbox.height() / ratio));
    painter.setWindow(kWindow);
    return true;
}

void LoadGraph::UpdateGraph(QPaintDevice& Pbox, std::int32_t BAR_HEIGHT, bool isScrollStyle) {
    QPainter painter;
    const bool open = openSurface(painter, Pbox);
    if (isScrollStyle)
        scroll(BAR_HEIGHT, open ? &painter : nullptr);
}

void LoadGraph::ScrollStyle(std::int32_t BAR_HEIGHT, QPaintDevice& Pbox) {
    QPainter painter;
    const bool open = openSurface(painter, Pbox);
    scroll(BAR_HEIGHT, open ? &painter : nullptr);
}

void LoadGraph::scroll(std::int32_t BAR_HEIGHT, QPainter* painter) {
    ShiftHistory();
    m_loadHistory[HistorySize - 1] = BAR_HEIGHT;
    if (painter)
        paintBars(*painter);
}

void LoadGraph::ShiftHistory() {
    std::copy(m_loadHistory.begin() + 1, m_loadHistory.end(), m_loadHistory.begin());
}

void LoadGraph::paintBars(QPainter& painter) const {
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
    for (int i = 0; i < HistorySize - 1; ++i)
        painter.drawLine(QPointF(i, 0), QPointF(i, m_loadHistory[i + 1]));
}

void LoadGraph::setSurfaceSize(QSize size, qreal devicePixelRatio) {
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
    QPainter painter;
    if (openSurface(painter, m_picture))
        paintBars(painter);
}

} // namespace tavlin
