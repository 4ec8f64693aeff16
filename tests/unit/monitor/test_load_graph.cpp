#include "FakePlatform.h"
#include "LoadGraph.h"
#include "MemorySampler.h"

#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace tavlin;

namespace {

const QColor kBar(0, 70, 213);
const QColor kWhite(255, 255, 255);

/// Bar heights in percent by x position; positions not listed have height 0.
using Bars = QMap<int, int>;

/// A sampler whose row 0 shows whatever load the test sets.
struct Source {
    FakeMemoryServices memory;
    MemorySampler sampler{memory};

    void setLoad(std::int64_t percent) {
        MemoryStatus status;
        status.dwMemoryLoad = percent;
        status.dwTotalPhys = 536870912;
        memory.setStatus(status);
        sampler.RefreshMemStat();
    }
};

/// Pixel columns that the 2-pixel bar at x covers on a surface `width` pixels wide whose x unit
/// is a whole number of pixels: the pen is centred on the bar's left edge.
bool columnOfBar(int column, int x, int width) {
    const int centre = x * width / 100;
    return column == centre - 1 || column == centre;
}

/// Compares every pixel of `image` with the picture that `bars` should give: each column of a
/// bar is bar colour from the bottom edge up to its height and white above; every other pixel
/// is white. Returns the first difference, or an empty text.
QString differenceFrom(const QImage& image, const Bars& bars) {
    const int width = image.width();
    const int height = image.height();
    for (int column = 0; column < width; ++column) {
        int percent = 0;
        for (auto it = bars.begin(); it != bars.end(); ++it)
            if (columnOfBar(column, it.key(), width))
                percent = it.value();
        const int barPixels = std::clamp(percent, 0, 100) * height / 100;
        for (int row = 0; row < height; ++row) {
            const QColor expected = row >= height - barPixels ? kBar : kWhite;
            const QColor actual = image.pixelColor(column, row);
            if (actual != expected)
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(column)
                    .arg(row)
                    .arg(actual.name(), expected.name());
        }
    }
    return {};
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
        QVERIFY(!graph.Timer_Graph().isActive());
        QVERIFY(graph.picture().isNull());
        graph.start();
        QVERIFY(graph.Timer_Graph().isActive());
        QCOMPARE(graph.Timer_Graph().interval(), 1000);
    }

    void timerTickRecordsTheLoad() {
        Source source;
        LoadGraph graph(source.sampler);
        source.setLoad(63);
        QSignalSpy updated(&graph, &LoadGraph::updated);
        // Stands in for the timer's expiry without waiting a second.
        QVERIFY(QMetaObject::invokeMethod(&graph.Timer_Graph(), "timeout"));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(graph.LoadHistory()[99], 63);
        QCOMPARE(graph.LoadHistory()[98], 0);
    }

    void loadValue_data() {
        // The load of the last sample; -1 stands for no sample yet.
        QTest::addColumn<qint64>("load");
        QTest::addColumn<int>("value");
        QTest::newRow("whole") << qint64(57) << 57;
        QTest::newRow("before the first sample") << qint64(-1) << 0;
        QTest::newRow("load 0") << qint64(0) << 0;
        QTest::newRow("full") << qint64(100) << 100;
        QTest::newRow("largest") << qint64(std::numeric_limits<int>::max())
                                 << std::numeric_limits<int>::max();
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

    void bars_data() {
        QTest::addColumn<QList<int>>("loads");
        QTest::addColumn<Bars>("bars");
        QTest::newRow("first tick") << QList<int>{57} << Bars{{98, 57}};
        QTest::newRow("load 100 reaches the top") << QList<int>{100} << Bars{{98, 100}};
        QTest::newRow("empty row 0 is 0") << QList<int>{30, 0} << Bars{{97, 30}};
        QTest::newRow("above 100 clipped") << QList<int>{150} << Bars{{98, 100}};
        QTest::newRow("below 0 invisible") << QList<int>{-5} << Bars{};
        QTest::newRow("scrolls left")
            << QList<int>{10, 20, 30} << Bars{{96, 10}, {97, 20}, {98, 30}};

        Bars full;
        for (int x = 0; x <= 98; ++x)
            full[x] = 40;
        QTest::newRow("99 ticks fill x 0 to 98") << QList<int>(99, 40) << full;
        QTest::newRow("oldest drops out") << QList<int>(150, 40) << full;

        QList<int> rising;
        Bars risingBars;
        for (int tick = 1; tick <= 99; ++tick) {
            rising << tick;
            risingBars[tick - 1] = tick;
        }
        QTest::newRow("oldest at the left") << rising << risingBars;
    }
    void bars() {
        QFETCH(QList<int>, loads);
        QFETCH(Bars, bars);
        Source source;
        LoadGraph graph(source.sampler);
        graph.setSurfaceSize(QSize(400, 200));
        QSignalSpy updated(&graph, &LoadGraph::updated);
        for (const int load : loads) {
            source.setLoad(load);
            graph.Timer_Graph_Timer();
        }
        QCOMPARE(updated.count(), loads.size());
        QCOMPARE(graph.picture().size(), QSize(400, 200));
        const QString difference = differenceFrom(graph.picture(), bars);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(graph.LoadHistory()[99], loads.last());
    }

    void shiftMovesEverySlotTowardsZero() {
        Source source;
        LoadGraph graph(source.sampler);
        QImage surface(100, 100, QImage::Format_RGB32);
        for (int value = 1; value <= 100; ++value)
            graph.ScrollStyle(value, surface);
        const LoadGraph::History before = graph.LoadHistory();
        QCOMPARE(before[0], 1);
        QCOMPARE(before[99], 100);
        graph.ShiftHistory();
        for (int i = 0; i < 99; ++i)
            QCOMPARE(graph.LoadHistory()[i], before[i + 1]);
        QCOMPARE(graph.LoadHistory()[99], before[99]);
    }

    void pauseIsNotFilled() {
        Source source;
        LoadGraph graph(source.sampler);
        graph.setSurfaceSize(QSize(400, 200));
        graph.start();
        for (const int load : {10, 20, 30}) {
            source.setLoad(load);
            graph.Timer_Graph_Timer();
        }
        graph.Timer_Graph().stop();
        // While the timer stands, the sampler goes on; nothing reaches the graph.
        const QImage paused = graph.picture();
        for (const int load : {70, 80, 90})
            source.setLoad(load);
        QVERIFY(!graph.Timer_Graph().isActive());
        QCOMPARE(graph.picture(), paused);

        graph.Timer_Graph().start();
        source.setLoad(50);
        graph.Timer_Graph_Timer();
        QString difference =
            differenceFrom(graph.picture(), Bars{{95, 10}, {96, 20}, {97, 30}, {98, 50}});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        source.setLoad(60);
        graph.Timer_Graph_Timer();
        difference =
            differenceFrom(graph.picture(), Bars{{94, 10}, {95, 20}, {96, 30}, {97, 50}, {98, 60}});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void updateGraphClearsAnyImage() {
        Source source;
        LoadGraph graph(source.sampler);
        QImage surface(400, 200, QImage::Format_RGB32);
        surface.fill(Qt::red);
        graph.UpdateGraph(surface, 75, true);
        const QString difference = differenceFrom(surface, Bars{{98, 75}});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(graph.LoadHistory()[99], 75);
    }

    void updateGraphWithoutScrollStyleDrawsAndRecordsNothing() {
        Source source;
        LoadGraph graph(source.sampler);
        QImage surface(400, 200, QImage::Format_RGB32);
        surface.fill(Qt::red);
        const QImage untouched = surface;
        graph.UpdateGraph(surface, 75, false);
        QCOMPARE(surface, untouched);
        QCOMPARE(graph.LoadHistory()[99], 0);
    }

    void tickWithoutSurfaceStillRecords() {
        Source source;
        LoadGraph graph(source.sampler);
        source.setLoad(33);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QSignalSpy updated(&graph, &LoadGraph::updated);
        graph.Timer_Graph_Timer();
        QCOMPARE(updated.count(), 1);
        QCOMPARE(graph.LoadHistory()[99], 33);
        QVERIFY(graph.picture().isNull());
    }

    void newSizeRedrawsTheHistory() {
        Source source;
        LoadGraph graph(source.sampler);
        graph.setSurfaceSize(QSize(400, 200));
        for (const int load : {25, 50, 100}) {
            source.setLoad(load);
            graph.Timer_Graph_Timer();
        }
        const LoadGraph::History history = graph.LoadHistory();
        graph.setSurfaceSize(QSize(200, 100));
        QCOMPARE(graph.LoadHistory(), history);
        QCOMPARE(graph.picture().size(), QSize(200, 100));
        const QString difference =
            differenceFrom(graph.picture(), Bars{{96, 25}, {97, 50}, {98, 100}});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void highDensitySurfaceKeepsTheScale() {
        Source source;
        LoadGraph graph(source.sampler);
        graph.setSurfaceSize(QSize(200, 100), 2.0);
        source.setLoad(40);
        graph.Timer_Graph_Timer();
        const QImage& picture = graph.picture();
        QCOMPARE(picture.size(), QSize(400, 200));
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        // x = 98 lies at pixel 392; the bar is 2 device-independent pixels, 4 device pixels.
        for (int column = 388; column < 396; ++column) {
            const bool inBar = column >= 390 && column < 394;
            QCOMPARE(picture.pixelColor(column, 199) == kBar, inBar);
            QCOMPARE(picture.pixelColor(column, 120) == kBar, inBar);
            QCOMPARE(picture.pixelColor(column, 119), kWhite);
        }
    }
};

QTEST_MAIN(TestLoadGraph)
#include "test_load_graph.moc"
