#include "LoadGraph.h"
#include "LoadGraphPicture.h"
#include "LoadSource.h"

#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

using namespace tavlin;

namespace {

const QColor kBar(0, 70, 213);
const QColor kWhite(255, 255, 255);

/// Bar heights in percent by x position; positions not listed have height 0.
using Bars = QMap<int, int>;

/// A load graph whose sampler shows whatever load the test sets, and its picture, redrawn
/// whenever the graph records a value as the graph panel has it.
struct Source : test::LoadSource {
    LoadGraph graph{sampler};
    LoadGraphPicture picture{graph};

    Source() {
        QObject::connect(&graph, &LoadGraph::recorded, [this] { picture.redraw(); });
    }

    void tick(std::int64_t percent, std::optional<double> pressure = std::nullopt) {
        setLoad(percent, pressure);
        graph.Timer_Graph_Timer();
    }
};

/// The box around every pixel of the pressure's line (orange, or orange blended with the bars
/// or the white under it); an empty one when there is none.
QRect pressurePixels(const QImage& image) {
    QRect box;
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column) {
            const QColor pixel = image.pixelColor(column, row);
            // The bars have no red and white has full blue; the line has much red, little blue.
            if (pixel.red() >= 100 && pixel.blue() <= 160)
                box |= QRect(column, row, 1, 1);
        }
    }
    return box;
}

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

class TestLoadGraphPicture : public QObject {
    Q_OBJECT
private slots:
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
        source.picture.setSurfaceSize(QSize(400, 200));
        for (const int load : loads)
            source.tick(load);
        QCOMPARE(source.picture.picture().size(), QSize(400, 200));
        const QString difference = differenceFrom(source.picture.picture(), bars);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // Mirrored for a right-to-left language: the same bars turned over, the newest at the
        // left, pixel for pixel.
        LoadGraphPicture mirrored(source.graph);
        mirrored.setMirrored(true);
        mirrored.setSurfaceSize(QSize(400, 200));
        const QString turned = differenceFrom(mirrored.picture().mirrored(true, false), bars);
        QVERIFY2(turned.isEmpty(), qPrintable(turned));
    }

    void pressureLine_data() {
        // Ten ticks of 30 % load on a surface of 200 x 100 pixels, two pixels a tick: the ticks
        // stand at x = 89 to 98, pixel columns 178 to 196. The box of the line's points.
        QTest::addColumn<QList<double>>("pressures"); // -1: none measured
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<QRect>("box"); // empty: no line
        const QList<double> none(10, -1);
        QTest::newRow("none measured") << none << false << QRect();
        QTest::newRow("50 % throughout") << QList<double>(10, 50) << false << QRect(178, 50, 19, 1);
        QTest::newRow("mirrored") << QList<double>(10, 50) << true << QRect(3, 50, 19, 1);
        QTest::newRow("0 % on the bottom edge")
            << QList<double>(10, 0) << false << QRect(178, 99, 19, 1);
        QTest::newRow("above 100 % on the top edge")
            << QList<double>(10, 250) << false << QRect(178, 0, 19, 1);
        QList<double> rising;
        for (int i = 0; i < 10; ++i)
            rising.append(i * 10);
        QTest::newRow("rising") << rising << false << QRect(178, 10, 19, 90);
        QList<double> one = none;
        one[8] = 20;
        QTest::newRow("one tick with a value: a dot") << one << false << QRect(194, 80, 1, 1);
    }
    void pressureLine() {
        QFETCH(QList<double>, pressures);
        QFETCH(bool, mirrored);
        QFETCH(QRect, box);
        Source source;
        source.picture.setMirrored(mirrored);
        source.picture.setSurfaceSize(QSize(200, 100));
        for (const double pressure : pressures)
            source.tick(30, pressure < 0 ? std::nullopt : std::optional<double>(pressure));

        const QRect found = pressurePixels(source.picture.picture());
        if (box.isEmpty()) {
            QVERIFY2(
                found.isEmpty(),
                qPrintable(QStringLiteral("line pixels at %1,%2").arg(found.x()).arg(found.y())));
            return;
        }
        // The pen reaches half its width beyond the points, one pixel: less than a tick's two,
        // so that a line one tick off its bars is seen.
        const auto near = [](int actual, int expected) {
            return std::abs(actual - expected) <= LoadGraphPicture::PressurePenWidth / 2;
        };
        QVERIFY2(near(found.left(), box.left()) && near(found.right(), box.right()) &&
                     near(found.top(), box.top()) && near(found.bottom(), box.bottom()),
                 qPrintable(QStringLiteral("line in (%1,%2)-(%3,%4)")
                                .arg(found.left())
                                .arg(found.top())
                                .arg(found.right())
                                .arg(found.bottom())));
    }

    void mirroringRedrawsAtOnce() {
        Source source;
        source.picture.setSurfaceSize(QSize(200, 100));
        for (const int load : {30, 60})
            source.tick(load);
        source.picture.setMirrored(true);
        QVERIFY(source.picture.mirrored());
        // The newest bar, x = 98, two pixels from the left edge; the oldest drawn at the right.
        QCOMPARE(source.picture.picture().pixelColor(3, 99), kBar);
        QCOMPARE(source.picture.picture().pixelColor(196, 99), kWhite);
        // And the next tick keeps to it.
        source.tick(90);
        const QString difference = differenceFrom(source.picture.picture().mirrored(true, false),
                                                  Bars{{96, 30}, {97, 60}, {98, 90}});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        source.picture.setMirrored(false);
        const QString back =
            differenceFrom(source.picture.picture(), Bars{{96, 30}, {97, 60}, {98, 90}});
        QVERIFY2(back.isEmpty(), qPrintable(back));
    }

    void updateGraphClearsAnyImage() {
        Source source;
        QImage surface(400, 200, QImage::Format_RGB32);
        surface.fill(Qt::red);
        source.picture.UpdateGraph(surface, 75, true);
        const QString difference = differenceFrom(surface, Bars{{98, 75}});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(source.graph.LoadHistory()[99], 75);
    }

    void updateGraphWithoutScrollStyleDrawsAndRecordsNothing() {
        Source source;
        QImage surface(400, 200, QImage::Format_RGB32);
        surface.fill(Qt::red);
        const QImage untouched = surface;
        source.picture.UpdateGraph(surface, 75, false);
        QCOMPARE(surface, untouched);
        QCOMPARE(source.graph.LoadHistory()[99], 0);
    }

    void surfaceThatCannotBePaintedStillRecords() {
        Source source;
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QVERIFY(source.picture.picture().isNull());
        // The persistent image before the panel has given it a size.
        source.tick(33);
        QCOMPARE(source.graph.LoadHistory()[99], 33);
        QVERIFY(source.picture.picture().isNull());
        // A surface of its own without a size.
        QImage surface;
        source.picture.ScrollStyle(44, surface);
        QCOMPARE(source.graph.LoadHistory()[99], 44);
        QCOMPARE(source.graph.LoadHistory()[98], 33);
        QVERIFY(surface.isNull());
        QVERIFY(!LoadGraphPicture::draw(surface, source.graph.LoadHistory()));
    }

    void newSizeRedrawsTheHistory() {
        Source source;
        source.picture.setSurfaceSize(QSize(400, 200));
        for (const int load : {25, 50, 100})
            source.tick(load);
        const LoadGraph::History history = source.graph.LoadHistory();
        source.picture.setSurfaceSize(QSize(200, 100));
        QCOMPARE(source.graph.LoadHistory(), history);
        QCOMPARE(source.picture.picture().size(), QSize(200, 100));
        const QString difference =
            differenceFrom(source.picture.picture(), Bars{{96, 25}, {97, 50}, {98, 100}});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void highDensitySurfaceKeepsTheScale() {
        Source source;
        source.picture.setSurfaceSize(QSize(200, 100), 2.0);
        source.tick(40);
        const QImage& picture = source.picture.picture();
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

QTEST_MAIN(TestLoadGraphPicture)
#include "test_load_graph_picture.moc"
