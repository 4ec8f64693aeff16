#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>

class QPaintDevice;
class QPainter;

namespace tavlin {

class MemorySampler;

/// The load graph: once a tick it takes the memory load of the last sample, appends
/// it to a history of the last 100 values and redraws all bars, the newest at the right, into
/// a persistent image that the graph panel shows. Stopping the graph timer pauses the
/// recording; the history goes on from where it stood when the timer runs again.
///
/// Drawing coordinates: x from 0 at the left edge to 100 at the right edge, y from 0 at the
/// bottom edge to 100 at the top edge, whatever the pixel size of the surface. The bar of
/// slot i + 1 stands at x = i, so slot 0 is never drawn and x = 99 to 100 stays empty.
class LoadGraph : public QObject {
    Q_OBJECT
public:
    static constexpr int HistorySize = 100;
    static constexpr int IntervalMs = 1000;
    /// Width of a bar in pixels at a device pixel ratio of 1, whatever the scale.
    static constexpr int BarPenWidth = 2;
    using History = std::array<std::int32_t, HistorySize>;

    explicit LoadGraph(const MemorySampler& sampler, QObject* parent = nullptr);

    /// Memory load per tick, slot 99 the newest and slot 0 the oldest; all 0 at creation.
    const History& LoadHistory() const { return m_loadHistory; }

    /// The graph timer; its tick is Timer_Graph_Timer. The optimisation run stops it and
    /// starts it again.
    QTimer& Timer_Graph() { return m_timer; }
    /// Starts the graph timer with its 1000 ms interval.
    void start();

    /// One tick: takes the load of the last sample and draws it into the persistent image with
    /// UpdateGraph, then announces updated().
    void Timer_Graph_Timer();

    /// Sets the coordinate system of `Pbox` and, when `isScrollStyle`, records `BAR_HEIGHT`
    /// (percent) and draws all bars with ScrollStyle. `Pbox` is an image or pixmap; its device
    /// pixel ratio is honoured. A surface that cannot be painted on is skipped without a
    /// message; the value is recorded all the same.
    void UpdateGraph(QPaintDevice& Pbox, std::int32_t BAR_HEIGHT, bool isScrollStyle);
    /// Shifts the history, stores `BAR_HEIGHT` in slot 99, clears `Pbox` to white and draws the
    /// 99 bars in the graph's coordinate system.
    void ScrollStyle(std::int32_t BAR_HEIGHT, QPaintDevice& Pbox);
    /// Moves every value one slot towards slot 0; slot 99 keeps its value.
    void ShiftHistory();

    /// The graph panel's surface as last drawn: white with the bars. Null until a size is set.
    const QImage& picture() const { return m_picture; }
    /// Gives the persistent image a new size in device-independent pixels and draws the
    /// current history into it again, without recording anything. Used by the panel when its
    /// surface changes size, so the bars stay crisp at any size.
    void setSurfaceSize(QSize size, qreal devicePixelRatio = 1.0);

    /// The value of a tick: the memory load of the sampler's last sample, in percent; 0 before
    /// the first sample and for a load outside the 32-bit range.
    static std::int32_t loadValue(const MemorySampler& sampler);

signals:
    /// A tick has recorded a value and redrawn the persistent image.
    void updated();

private:
    /// Begins painting on `Pbox` in the graph's coordinate system; false when `Pbox` cannot be
    /// painted on (no size, no paint engine).
    static bool openSurface(QPainter& painter, QPaintDevice& Pbox);
    /// The scrolling bar style on an open painter, or only the recording when there is none.
    void scroll(std::int32_t BAR_HEIGHT, QPainter* painter);
    /// Clears the surface to white and draws the bars of the current history.
    void paintBars(QPainter& painter) const;

    const MemorySampler& m_sampler;
    History m_loadHistory{};
    QTimer m_timer;
    QImage m_picture;
};

} // namespace tavlin
