/*
 * Unit tests for LoadGraph, which keeps a 100-slot history of loads and reads them from a test
 * LoadSource's sampler. A tick can come from the graph timer's timeout or from a direct
 * Timer_Graph_Timer call. On each tick the history shifts one slot towards slot 0, the sampler's
 * current load and pressure go into slot 99, and recorded is emitted once. The tests check the
 * history's starting zeros and the one-second timer. They also check how loadValue maps raw loads
 * to ints, that a stopped timer leaves no filled gap, and that UpdateGraph records only in scroll
 * style.
 */
#include "LoadGraph.h"
#include "LoadSource.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <limits>

using namespace tavlin;

namespace {

using Source = test::LoadSource;

/// The newest `count` slots of the history, oldest first.
QList<int> newest(const LoadGraph::History& history, int count) {
    // Takes the last count slots, so slot 99 is the final element. count must not exceed the
    // history's size, or the first iterator would fall before history.begin().
    return QList<int>(history.end() - count, history.end());
}

} // namespace

class TestLoadGraph : public QObject {
    Q_OBJECT
private slots:
    void startsEmptyWithTimerStopped() {
        Source source;
        LoadGraph graph(source.sampler);
        for (const std::int32_t slot : graph.LoadHistory())
            QCOMPARE(slot, 0);
        // A newly built graph does not tick until start() is called.
        QVERIFY(!graph.Timer_Graph().isActive());
        graph.start();
        QVERIFY(graph.Timer_Graph().isActive());
        // start() sets a 1000 ms interval, so the graph takes one slot per second.
        QCOMPARE(graph.Timer_Graph().interval(), 1000);
    }

    void timerTickRecordsTheLoad() {
        Source source;
        LoadGraph graph(source.sampler);
        source.setLoad(63);
        QSignalSpy recorded(&graph, &LoadGraph::recorded);
        // Stands in for the timer's expiry without waiting a second.
        QVERIFY(QMetaObject::invokeMethod(&graph.Timer_Graph(), "timeout"));
        QCOMPARE(recorded.count(), 1);
        // The sample lands in the newest slot, 99. Slot 98 staying 0 shows that a single tick
        // shifted the history by one slot only.
        QCOMPARE(graph.LoadHistory()[99], 63);
        QCOMPARE(graph.LoadHistory()[98], 0);
    }

    void pressureBesideTheLoad() {
        // Slot for slot with the load: the pressure of the same sample, empty where the system
        // measured none, and empty before the first sample.
        Source source;
        LoadGraph graph(source.sampler);
        // This tick comes before any setLoad, so it records load 0 and no pressure: the leading
        // nullopt in the expected list.
        graph.Timer_Graph_Timer();
        const QList<std::optional<double>> pressures{std::nullopt, 0.0, 3.25, std::nullopt, 100.0};
        int load = 10;
        for (const auto& pressure : pressures) {
            // Each pass raises the load by 10, so five ticks give loads 10 to 50 beside the five
            // pressures. A pressure of 0.0 must stay distinct from an empty slot.
            source.setLoad(load, pressure);
            load += 10;
            graph.Timer_Graph_Timer();
        }
        const auto& history = graph.pressureHistory();
        QCOMPARE(QList<std::optional<double>>(history.end() - 6, history.end()),
                 QList<std::optional<double>>{std::nullopt} + pressures);
        QCOMPARE(newest(graph.LoadHistory(), 6), (QList<int>{0, 10, 20, 30, 40, 50}));
        // Every older slot, 0 to 93, never saw a pressure and so stays empty.
        QVERIFY(std::all_of(history.begin(), history.end() - 6,
                            [](const auto& slot) { return !slot; }));
    }

    void loadValue_data() {
        // The load of the last sample; -1 stands for no sample yet.
        QTest::addColumn<qint64>("load");
        QTest::addColumn<int>("value");
        QTest::newRow("whole") << qint64(57) << 57;
        // -1 leaves the source without a sample, and loadValue then gives 0.
        QTest::newRow("before the first sample") << qint64(-1) << 0;
        QTest::newRow("load 0") << qint64(0) << 0;
        QTest::newRow("full") << qint64(100) << 100;
        QTest::newRow("largest") << qint64(std::numeric_limits<int>::max())
                                 << std::numeric_limits<int>::max();
        // 2147483648 is one past the largest int, and a load that does not fit an int gives 0.
        QTest::newRow("too large") << qint64(2147483648) << 0;
        QTest::newRow("far too large") << qint64(1000000000000) << 0;
    }
    void loadValue() {
        QFETCH(qint64, load);
        QFETCH(int, value);
        Source source;
        if (load >= 0)
            source.setLoad(load);
        QCOMPARE(LoadGraph::loadValue(source.sampler), value);
    }

    void ticksFillTheHistory_data() {
        // The picture clips what it draws; the history keeps every value as it came.
        QTest::addColumn<QList<int>>("loads");
        QTest::addColumn<QList<int>>("history"); // the newest slots, oldest first
        QTest::newRow("first tick") << QList<int>{57} << QList<int>{0, 57};
        QTest::newRow("above 100 kept") << QList<int>{150} << QList<int>{0, 150};
        QTest::newRow("below 0 kept") << QList<int>{-5} << QList<int>{0, -5};
        QTest::newRow("scrolls towards slot 0")
            << QList<int>{10, 20, 30} << QList<int>{0, 10, 20, 30};
        // 150 ticks of 40 overrun the 100 slots. The first 50 are shifted out, and the whole
        // history reads 40.
        QTest::newRow("oldest drops out") << QList<int>(150, 40) << QList<int>(100, 40);

        QList<int> rising;
        for (int tick = 1; tick <= 100; ++tick)
            rising << tick;
        // Exactly 100 ticks fill every slot: the first value, 1, reaches slot 0 and no initial
        // zero remains.
        QTest::newRow("oldest in slot 0") << rising << rising;
    }
    void ticksFillTheHistory() {
        QFETCH(QList<int>, loads);
        QFETCH(QList<int>, history);
        Source source;
        LoadGraph graph(source.sampler);
        QSignalSpy recorded(&graph, &LoadGraph::recorded);
        for (const int load : loads) {
            source.setLoad(load);
            graph.Timer_Graph_Timer();
        }
        // One recorded signal per tick, whatever the value.
        QCOMPARE(recorded.count(), loads.size());
        QCOMPARE(newest(graph.LoadHistory(), history.size()), history);
    }

    void shiftMovesEverySlotTowardsZero() {
        Source source;
        LoadGraph graph(source.sampler);
        for (int value = 1; value <= 100; ++value)
            graph.ScrollStyle(value);
        const LoadGraph::History before = graph.LoadHistory();
        QCOMPARE(before[0], 1);
        QCOMPARE(before[99], 100);
        // ShiftHistory moves each slot down by one and writes nothing new, so slot 99 keeps its
        // old value and equals slot 98 afterwards.
        graph.ShiftHistory();
        for (int i = 0; i < 99; ++i)
            QCOMPARE(graph.LoadHistory()[i], before[i + 1]);
        QCOMPARE(graph.LoadHistory()[99], before[99]);
    }

    void pauseIsNotFilled() {
        Source source;
        LoadGraph graph(source.sampler);
        graph.start();
        for (const int load : {10, 20, 30}) {
            source.setLoad(load);
            graph.Timer_Graph_Timer();
        }
        graph.Timer_Graph().stop();
        // While the timer stands, the sampler goes on; nothing reaches the graph.
        const LoadGraph::History paused = graph.LoadHistory();
        QSignalSpy recorded(&graph, &LoadGraph::recorded);
        for (const int load : {70, 80, 90})
            source.setLoad(load);
        QVERIFY(!graph.Timer_Graph().isActive());
        QCOMPARE(graph.LoadHistory(), paused);
        QCOMPARE(recorded.count(), 0);

        graph.Timer_Graph().start();
        source.setLoad(50);
        // After the restart, the next tick puts 50 straight after 30. The three loads set while
        // paused leave no trace, and no slots are filled for the stopped time.
        graph.Timer_Graph_Timer();
        QCOMPARE(newest(graph.LoadHistory(), 5), (QList<int>{0, 10, 20, 30, 50}));
        source.setLoad(60);
        graph.Timer_Graph_Timer();
        QCOMPARE(newest(graph.LoadHistory(), 6), (QList<int>{0, 10, 20, 30, 50, 60}));
    }

    void updateGraphRecordsOnlyInScrollStyle_data() {
        QTest::addColumn<bool>("isScrollStyle");
        QTest::addColumn<int>("newest");
        QTest::newRow("scroll style") << true << 75;
        QTest::newRow("no style") << false << 0;
    }
    void updateGraphRecordsOnlyInScrollStyle() {
        QFETCH(bool, isScrollStyle);
        QFETCH(int, newest);
        Source source;
        LoadGraph graph(source.sampler);
        QSignalSpy recorded(&graph, &LoadGraph::recorded);
        // With false, UpdateGraph neither shifts nor records, so slot 99 keeps 0. With true, it
        // stores 75 in slot 99 and emits recorded.
        graph.UpdateGraph(75, isScrollStyle);
        QCOMPARE(graph.LoadHistory()[99], newest);
        QCOMPARE(graph.LoadHistory()[98], 0);
        QCOMPARE(recorded.count(), isScrollStyle ? 1 : 0);
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test, feeding each one
// from its _data rows.
QTEST_MAIN(TestLoadGraph)
#include "test_load_graph.moc"
