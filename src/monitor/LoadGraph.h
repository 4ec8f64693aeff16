#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <optional>

namespace tavlin {

class MemorySampler;

/// The load graph's history: once a tick it takes the memory load of the last sample and
/// appends it to a history of the last 100 values, the newest in slot 99, then announces
/// recorded(). Beside it, slot for slot, the memory pressure of the same sample, where the
/// system measures one. Stopping the graph timer pauses the recording; the history goes on from
/// where it stood when the timer runs again.
///
/// The graph is numbers only. Its picture, the bars drawn onto a surface, is the ui's
/// LoadGraphPicture, which redraws from LoadHistory() whenever a value is recorded. Both
/// keep the names UpdateGraph and ScrollStyle for their half of a tick: here they record
/// `BAR_HEIGHT`, there they record it through this graph and draw onto a surface `Pbox`.
class LoadGraph : public QObject {
    Q_OBJECT
public:
    static constexpr int HistorySize = 100;
    static constexpr int IntervalMs = 1000;
    using History = std::array<std::int32_t, HistorySize>;
    /// Percent of time in which some task waited for memory; empty where none was measured.
    using PressureHistory = std::array<std::optional<double>, HistorySize>;

    explicit LoadGraph(const MemorySampler& sampler, QObject* parent = nullptr);

    /// Memory load per tick, slot 99 the newest and slot 0 the oldest; all 0 at creation.
    const History& LoadHistory() const { return m_loadHistory; }
    /// The memory pressure of the same ticks, slot for slot; all empty at creation.
    const PressureHistory& pressureHistory() const { return m_pressureHistory; }

    /// The graph timer; its tick is Timer_Graph_Timer. The optimisation run stops it and
    /// starts it again.
    QTimer& Timer_Graph() { return m_timer; }
    /// Starts the graph timer with its 1000 ms interval.
    void start();

    /// One tick: records the load of the last sample with UpdateGraph.
    void Timer_Graph_Timer();

    /// Records `BAR_HEIGHT` (percent) with ScrollStyle when `isScrollStyle`; the scrolling
    /// bars are the graph's only style, so otherwise nothing is recorded.
    void UpdateGraph(std::int32_t BAR_HEIGHT, bool isScrollStyle);
    /// Shifts the history, stores `BAR_HEIGHT` in slot 99, and the last sample's memory
    /// pressure in slot 99 of the pressure history, and announces recorded(). Any value is
    /// kept as it is; the picture clips it to 0..100.
    void ScrollStyle(std::int32_t BAR_HEIGHT);
    /// Moves every value of both histories one slot towards slot 0; slot 99 keeps its value.
    void ShiftHistory();

    /// The value of a tick: the memory load of the sampler's last sample, in percent; 0 before
    /// the first sample and for a load outside the 32-bit range.
    static std::int32_t loadValue(const MemorySampler& sampler);

signals:
    /// A value has been stored in slot 99 of the history.
    void recorded();

private:
    const MemorySampler& m_sampler;
    History m_loadHistory{};
    PressureHistory m_pressureHistory{};
    QTimer m_timer;
};

} // namespace tavlin
