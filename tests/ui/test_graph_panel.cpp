#include "GraphPanel.h"
#include "LoadGraph.h"
#include "LoadSource.h"

#include <QLabel>
#include <QLocale>
#include <QTest>

using namespace tavlin;

namespace {

const QColor kBar(0, 70, 213);
const QColor kGuide(192, 192, 192);
const QColor kWhite(255, 255, 255);

/// A load graph fed by a sampler whose row 0 shows whatever load the test sets.
struct Graph : test::LoadSource {
    LoadGraph graph{sampler};

    void tick(std::int64_t percent) {
        setLoad(percent);
        graph.Timer_Graph_Timer();
    }
};

QWidget* child(const QWidget& panel, const char* name) {
    return panel.findChild<QWidget*>(QString::fromLatin1(name));
}

QRect geometryIn(const QWidget& panel, const QWidget* widget) {
    return QRect(widget->mapTo(&panel, QPoint(0, 0)), widget->size());
}

/// Columns of `row` that show the bar colour.
QList<int> barColumns(const QImage& image, int row) {
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, row) == kBar)
            columns << x;
    return columns;
}

/// Pixels of `column` that are not white, counted from the bottom edge up to the first white.
int heightOf(const QImage& image, int column) {
    int height = 0;
    for (int y = image.height() - 1; y >= 0 && image.pixelColor(column, y) != kWhite; --y)
        ++height;
    return height;
}

} // namespace

class TestGraphPanel : public QObject {
    Q_OBJECT
private slots:
    void controlsByName() {
        Graph source;
        GraphPanel panel(source.graph);
        QWidget* surface = child(panel, "picBarBox");
        QVERIFY(surface);
        QCOMPARE(panel.picBarBox(), surface);
        for (const char* name : {"Line2", "Line4", "Line5"})
            QCOMPARE(child(panel, name)->parentWidget(), &panel);
        // The mid line lies on the surface, so that it shows above the bars.
        QCOMPARE(child(panel, "Line3")->parentWidget(), surface);

        const auto* label8 = panel.findChild<QLabel*>(QStringLiteral("Label8"));
        const auto* label11 = panel.findChild<QLabel*>(QStringLiteral("Label11"));
        QVERIFY(label8 && label11);
        QCOMPARE(label8->text(), QStringLiteral("100"));
        QCOMPARE(label11->text(), QStringLiteral("0"));
        QCOMPARE(label8->palette().color(QPalette::WindowText), QColor(128, 128, 128));
        QCOMPARE(label11->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    }

    void layout_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("main window") << QSize(330, 110);
        QTest::newRow("narrow and low") << QSize(200, 70);
        QTest::newRow("large") << QSize(500, 160);
    }
    void layout() {
        QFETCH(QSize, size);
        Graph source;
        GraphPanel panel(source.graph);
        panel.resize(size);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        const QRect surface = geometryIn(panel, panel.picBarBox());
        const QRect line2 = geometryIn(panel, child(panel, "Line2"));
        const QRect line3 = geometryIn(panel, child(panel, "Line3"));
        const QRect line4 = geometryIn(panel, child(panel, "Line4"));
        const QRect line5 = geometryIn(panel, child(panel, "Line5"));
        const QRect label8 = geometryIn(panel, child(panel, "Label8"));
        const QRect label11 = geometryIn(panel, child(panel, "Label11"));

        for (const QRect& part : {surface, line2, line3, line4, line5, label8, label11})
            QVERIFY2(panel.rect().contains(part), qPrintable(QString::number(part.x())));
        QCOMPARE(surface.left(), 0);
        QVERIFY(surface.width() > size.width() * 3 / 4);

        for (const QRect& line : {line2, line3, line4, line5})
            QCOMPARE(line.height(), 1);
        // 100 % just above the surface, 0 % at its lower edge, both as wide as it.
        QCOMPARE(line2.bottom(), surface.top() - 1);
        QCOMPARE(line4.top(), surface.bottom() + 1);
        for (const QRect& line : {line2, line3, line4}) {
            QCOMPARE(line.left(), surface.left());
            QCOMPARE(line.width(), surface.width());
        }
        // 50 %: the row where a bar of 50 ends, continued to the panel's right edge.
        QCOMPARE(line3.top(), surface.top() + surface.height() / 2);
        QCOMPARE(line5.top(), line3.top());
        QCOMPARE(line5.left(), surface.right() + 1);
        QCOMPARE(line5.right(), panel.width() - 1);

        // Scale labels to the right of the surface, "100" at the top, "0" at the bottom.
        QVERIFY(label8.left() > surface.right());
        QVERIFY(label11.left() > surface.right());
        QCOMPARE(label8.right(), panel.width() - 1);
        QCOMPARE(label8.top(), 0);
        QCOMPARE(label11.bottom(), panel.height() - 1);
        QVERIFY(label8.bottom() < line5.top());
        QVERIFY(label11.top() > line5.top());
    }

    // A right-to-left language mirrors the panel: the scale at the left, beside the newest
    // bar, which time moves towards the right; back to left to right, all is as before.
    void mirroredForRightToLeft_data() {
        // Wide enough that two neighbouring bars do not touch.
        QTest::addColumn<QSize>("size");
        QTest::newRow("main window") << QSize(330, 110);
        QTest::newRow("large") << QSize(500, 160);
    }
    void mirroredForRightToLeft() {
        QFETCH(QSize, size);
        Graph source;
        GraphPanel panel(source.graph);
        panel.resize(size);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        source.tick(30);
        source.tick(80);
        const QRect leftToRight = geometryIn(panel, panel.picBarBox());
        panel.setLayoutDirection(Qt::RightToLeft);

        const QRect surface = geometryIn(panel, panel.picBarBox());
        const QRect line5 = geometryIn(panel, child(panel, "Line5"));
        const QRect label8 = geometryIn(panel, child(panel, "Label8"));
        const QRect label11 = geometryIn(panel, child(panel, "Label11"));
        QCOMPARE(surface.size(), leftToRight.size());
        QCOMPARE(surface.right(), panel.width() - 1);
        QCOMPARE(label8.left(), 0);
        QVERIFY(label8.right() < surface.left());
        QVERIFY(label11.right() < surface.left());
        QCOMPARE(line5.left(), 0);
        QCOMPARE(line5.right(), surface.left() - 1);
        QCOMPARE(geometryIn(panel, child(panel, "Line2")).left(), surface.left());

        // The bars of 30 and 80 at x = 97 and 98 from the right edge: 80 nearest the left.
        QVERIFY(panel.graphPicture().mirrored());
        const QImage image = panel.picBarBox()->grab().toImage();
        const qreal unit = image.width() / 100.0;
        const QList<int> bottom = barColumns(image, image.height() - 1);
        QCOMPARE(bottom.size(), 4);
        QVERIFY(qAbs(bottom[1] - (100 - 98) * unit) <= 1.5);
        QVERIFY(qAbs(bottom[3] - (100 - 97) * unit) <= 1.5);
        QVERIFY(qAbs(heightOf(image, bottom[1]) - 0.80 * image.height()) <= 1.0);
        QVERIFY(qAbs(heightOf(image, bottom[3]) - 0.30 * image.height()) <= 1.0);
        // A new value comes in at the left and pushes the others to the right.
        source.tick(50);
        const QList<int> next = barColumns(panel.picBarBox()->grab().toImage(), image.height() - 1);
        QCOMPARE(next.size(), 6);
        QVERIFY(qAbs(next[1] - (100 - 98) * unit) <= 1.5);
        QVERIFY(qAbs(heightOf(panel.picBarBox()->grab().toImage(), next[1]) -
                     0.50 * image.height()) <= 1.0);

        panel.setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(geometryIn(panel, panel.picBarBox()), leftToRight);
        QVERIFY(!panel.graphPicture().mirrored());
        QVERIFY(geometryIn(panel, child(panel, "Label8")).left() > leftToRight.right());
    }

    void surfaceShowsCrispBarsUnderTheMidLine() {
        Graph source;
        GraphPanel panel(source.graph);
        panel.resize(330, 110);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        source.tick(30);
        source.tick(80);

        QWidget* surface = panel.picBarBox();
        QCOMPARE(panel.graphPicture().picture().size(), surface->size());
        const QImage image = surface->grab().toImage();
        QCOMPARE(image.size(), surface->size());

        // Drawn pixel for pixel: every pixel is white, bar colour or guide grey, no blends.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                QVERIFY2(
                    colour == kWhite || colour == kBar || colour == kGuide,
                    qPrintable(QStringLiteral("(%1, %2) %3").arg(x).arg(y).arg(colour.name())));
            }

        // Two bars of 2 pixels at x = 97 and x = 98, nothing to their left or right.
        const qreal unit = image.width() / 100.0;
        const QList<int> bottom = barColumns(image, image.height() - 1);
        QCOMPARE(bottom.size(), 4);
        QVERIFY(qAbs(bottom[0] - 97 * unit) <= 1.5);
        QCOMPARE(bottom[1], bottom[0] + 1);
        QVERIFY(qAbs(bottom[2] - 98 * unit) <= 1.5);
        QCOMPARE(bottom[3], bottom[2] + 1);
        QVERIFY(qAbs(heightOf(image, bottom[0]) - 0.30 * image.height()) <= 1.0);
        QVERIFY(qAbs(heightOf(image, bottom[2]) - 0.80 * image.height()) <= 1.0);

        // The mid line's dots lie over the bar of 80.
        const int middle = image.height() / 2;
        QVERIFY(image.pixelColor(bottom[2], middle) == kGuide ||
                image.pixelColor(bottom[3], middle) == kGuide);
    }

    void guidesAndLabelsAreDrawn() {
        Graph source;
        GraphPanel panel(source.graph);
        // Large enough that the strokes of the digits cover whole pixels in any font.
        QFont large = panel.font();
        large.setPixelSize(24);
        panel.setFont(large);
        panel.resize(330, 110);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QImage image = panel.grab().toImage();

        // Dotted: guide grey and the background alternate along each line.
        for (const char* name : {"Line2", "Line4", "Line5"}) {
            const QRect line = geometryIn(panel, child(panel, name));
            for (int x = line.left(); x < line.right(); ++x) {
                const bool dot = image.pixelColor(x, line.top()) == kGuide;
                QCOMPARE(image.pixelColor(x + 1, line.top()) == kGuide, !dot);
            }
        }
        // The scale labels are written in mid grey: no pixel of them is darker than RGB(128,
        // 128, 128), which the fully covered pixels of the text reach; a thin face may cover
        // none fully, but its darkest pixel still comes near.
        for (const char* name : {"Label8", "Label11"}) {
            const QRect label = geometryIn(panel, child(panel, name));
            int darkest = 255;
            for (int y = label.top(); y <= label.bottom(); ++y)
                for (int x = label.left(); x <= label.right(); ++x)
                    darkest = std::min(darkest, qGray(image.pixel(x, y)));
            QVERIFY2(darkest >= 128 && darkest <= 150, qPrintable(QString::number(darkest)));
        }
    }

    void newSizeRedrawsAtTheSurfacesPixelSize() {
        Graph source;
        GraphPanel panel(source.graph);
        panel.resize(330, 110);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        source.tick(100);
        panel.resize(220, 80);
        QWidget* surface = panel.picBarBox();
        QCOMPARE(panel.graphPicture().picture().size(), surface->size());
        QCOMPARE(source.graph.LoadHistory()[99], 100);

        const QImage image = surface->grab().toImage();
        const QList<int> bottom = barColumns(image, image.height() - 1);
        QCOMPARE(bottom.size(), 2);
        QVERIFY(qAbs(bottom[0] - 98 * image.width() / 100.0) <= 1.5);
        // A load of 100 reaches the top edge.
        QCOMPARE(heightOf(image, bottom[0]), image.height());
    }
};

QTEST_MAIN(TestGraphPanel)
#include "test_graph_panel.moc"
