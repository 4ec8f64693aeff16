#pragma once

#include "LoadGraph.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <cstdint>

class QPaintDevice;
class QPainter;

namespace tavlin {

/// The picture of a load graph: the bars of its history on a white surface, the newest at the
/// right, drawn into a persistent image that the graph panel shows or onto any other surface.
/// Where the system measured the memory pressure, a line over the bars shows it on the same
/// scale (percent of time), joining the ticks that have a value.
/// The graph (monitor) holds the values; this only draws them. UpdateGraph and ScrollStyle
/// here are a whole tick on a surface `Pbox`: they have the graph record `BAR_HEIGHT` with its
/// own UpdateGraph and ScrollStyle, then draw the bars onto `Pbox`.
///
/// Drawing coordinates: x from 0 at the left edge to 100 at the right edge, y from 0 at the
/// bottom edge to 100 at the top edge, whatever the pixel size of the surface. The bar of
/// slot i + 1 stands at x = i, so slot 0 is never drawn and x = 99 to 100 stays empty. A
/// surface is an image or pixmap; its device pixel ratio is honoured. A surface that cannot be
/// painted on (no size, no paint engine) is skipped without a message.
///
/// Mirrored, for a language written from right to left, x runs from 0 at the right edge to
/// 100 at the left edge: time goes the way the language reads, the newest bar at the left,
/// and the bars move towards the right as they age. The picture is then exactly the
/// left-to-right one turned over, bar for bar; heights and the scale stay as they are.
class LoadGraphPicture {
public:
    /// Width of a bar in pixels at a device pixel ratio of 1, whatever the scale.
    static constexpr int BarPenWidth = 2;
    /// Width of the pressure's line in pixels at a device pixel ratio of 1.
    static constexpr qreal PressurePenWidth = 2.0;
    /// The colours of the bars and of the pressure's line, also for a legend.
    static QColor barColour();
    static QColor pressureColour();

    explicit LoadGraphPicture(LoadGraph& graph);

    /// When `isScrollStyle`, has the graph record `BAR_HEIGHT` (percent) and draws all bars
    /// onto `Pbox` with ScrollStyle; otherwise neither records nor draws.
    void UpdateGraph(QPaintDevice& Pbox, std::int32_t BAR_HEIGHT, bool isScrollStyle);
    /// Has the graph shift its history and store `BAR_HEIGHT` in slot 99, then clears `Pbox`
    /// to white and draws the 99 bars. The value is recorded even when `Pbox` cannot be
    /// painted on.
    void ScrollStyle(std::int32_t BAR_HEIGHT, QPaintDevice& Pbox);

    /// Clears `Pbox` to white and draws the bars of `history`, mirrored when asked, and the
    /// line of `pressure` over them; false, with `Pbox` untouched, when it cannot be painted
    /// on.
    static bool draw(QPaintDevice& Pbox, const LoadGraph::History& history, bool mirrored = false,
                     const LoadGraph::PressureHistory& pressure = {});

    /// Whether this picture is drawn mirrored (right to left); false at first.
    bool mirrored() const { return m_mirrored; }
    /// Draws mirrored or not from now on; the persistent image is drawn again at once when
    /// that changes.
    void setMirrored(bool mirrored);

    /// The persistent image as last drawn: white with the bars. Null until a size is set.
    const QImage& picture() const { return m_picture; }
    /// Gives the persistent image a new size in device-independent pixels and draws the
    /// graph's history into it again, without recording anything; nothing happens when size
    /// and ratio are unchanged. The panel calls it when its surface changes size, so the bars
    /// stay crisp at any size.
    void setSurfaceSize(QSize size, qreal devicePixelRatio = 1.0);
    /// Draws the graph's history into the persistent image again; the panel calls it whenever
    /// the graph has recorded a value.
    void redraw();

private:
    /// Begins painting on `Pbox` in the graph's coordinate system; false when `Pbox` cannot be
    /// painted on.
    static bool openSurface(QPainter& painter, QPaintDevice& Pbox, bool mirrored);
    /// Clears the open surface to white and draws the bars of `history`.
    static void paintBars(QPainter& painter, const LoadGraph::History& history);
    /// Draws the pressure's line: a segment between each two neighbouring ticks with a value,
    /// a dot for a tick with a value between two without.
    static void paintPressure(QPainter& painter, const LoadGraph::PressureHistory& pressure);

    LoadGraph& m_graph;
    QImage m_picture;
    bool m_mirrored = false;
};

} // namespace tavlin
