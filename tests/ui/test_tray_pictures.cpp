#include "TestSupport.h"
#include "TrayIcon.h"
#include "TrayPictures.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace tavlin;
using namespace tavlin::test;

Q_DECLARE_METATYPE(tavlin::TrayPicture)

namespace {

constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

/// True for an opaque pixel within a small distance of `colour`.
bool near(QRgb pixel, const QColor& colour, int tolerance = 48) {
    return qAlpha(pixel) == 255 && std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

/// Where the digits are: the pixels in the digits' colour, and the box around them.
struct Ink {
    int pixels = 0;
    QRect box;
};

Ink inkOf(const QImage& picture, const QColor& colour, int tolerance = 48) {
    Ink ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (near(picture.pixel(x, y), colour, tolerance)) {
                ++ink.pixels;
                ink.box |= QRect(x, y, 1, 1);
            }
    return ink;
}

} // namespace

class TestTrayPictures : public QObject {
    Q_OBJECT
private slots:
    void loadIsWrittenReadably_data() {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("load");
        QTest::addColumn<TrayPicture>("level");
        for (const int pixels : {16, 24, 32})
            for (const int load : {0, 7, 42, 100})
                QTest::addRow("%d px, %d %%", pixels, load) << pixels << load
                                                            << (load == 42    ? TrayPicture::Yellow
                                                                : load == 100 ? TrayPicture::Red
                                                                              : TrayPicture::Green);
    }

    void loadIsWrittenReadably() {
        QFETCH(int, pixels);
        QFETCH(int, load);
        QFETCH(TrayPicture, level);
        const QImage picture = TrayPictures::draw(level, load, pixels).convertToFormat(kFormat);
        QCOMPARE(picture.size(), QSize(pixels, pixels));

        const Ink ink = inkOf(picture, TrayPictures::digitColour(level));
        // The digits cover a good part of the square: a tenth of it at the least.
        QVERIFY2(ink.pixels * 10 >= pixels * pixels, qPrintable(QString::number(ink.pixels)));
        // Nothing is cut at the edges: the digits keep off the rim on every side, and they
        // stand tall, at half the height or more.
        const QRect inside(1, 1, pixels - 2, pixels - 2);
        QVERIFY2(inside.contains(ink.box), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(ink.box.x())
                                                          .arg(ink.box.y())
                                                          .arg(ink.box.width())
                                                          .arg(ink.box.height())));
        QVERIFY(ink.box.height() * 2 >= pixels);
        // The corners show the rim, not the digits.
        QVERIFY(!near(picture.pixel(1, 1), TrayPictures::digitColour(level)));
    }

    void moreDigitsTakeMoreRoom() {
        // One digit stands narrow; "100" is squeezed into the width rather than cut.
        for (const int pixels : {16, 24, 32}) {
            const auto width = [pixels](int load) {
                return inkOf(TrayPictures::draw(TrayPicture::Green, load, pixels), Qt::white)
                    .box.width();
            };
            QVERIFY2(width(7) < width(42), qPrintable(QString::number(pixels)));
            QVERIFY2(width(42) <= width(100), qPrintable(QString::number(pixels)));
            QVERIFY2(width(100) * 4 >= pixels * 3, qPrintable(QString::number(pixels)));
        }
    }

    void picturesForALook() {
        // The pictures at eight times their size, for a look by eye beside the screenshots.
        QVERIFY(QDir().mkpath(QStringLiteral(TAVLIN_SCREENSHOT_DIR)));
        for (const int pixels : {16, 24, 32}) {
            QImage sheet(pixels * 8, pixels, kFormat);
            sheet.fill(QColor(0x40, 0x40, 0x40));
            QPainter painter(&sheet);
            int x = 0;
            for (const auto& [level, load] :
                 std::initializer_list<std::pair<TrayPicture, std::optional<int>>>{
                     {TrayPicture::Green, std::nullopt},
                     {TrayPicture::Green, 7},
                     {TrayPicture::Yellow, 42},
                     {TrayPicture::Red, 100},
                     {TrayPicture::Red, std::nullopt},
                     {TrayPicture::Yellow, std::nullopt}}) {
                painter.drawImage(x, 0, TrayPictures::draw(level, load, pixels));
                x += pixels;
            }
            // The busy picture, plain and where the load is shown.
            for (const bool loadShown : {false, true}) {
                painter.drawImage(x, 0, TrayPictures::drawBusy(loadShown, pixels));
                x += pixels;
            }
            painter.end();
            const QString file = QStringLiteral("%1/tray-pictures-%2px.png")
                                     .arg(QStringLiteral(TAVLIN_SCREENSHOT_DIR))
                                     .arg(pixels);
            QVERIFY(sheet.scaled(sheet.size() * 8).save(file));
        }
    }

    void differentLoadsLookDifferent() {
        // 42 and 47 share a digit: the pictures still differ, and each is the same when drawn
        // again.
        const QImage a = TrayPictures::draw(TrayPicture::Green, 42, 16);
        QCOMPARE(TrayPictures::draw(TrayPicture::Green, 42, 16), a);
        QVERIFY(TrayPictures::draw(TrayPicture::Green, 47, 16) != a);
        // Loads outside 0 to 100 are written as the nearest of the two.
        QCOMPARE(TrayPictures::draw(TrayPicture::Red, 140, 24),
                 TrayPictures::draw(TrayPicture::Red, 100, 24));
        QCOMPARE(TrayPictures::draw(TrayPicture::Red, -3, 24),
                 TrayPictures::draw(TrayPicture::Red, 0, 24));
    }

    void levelPicturesAtEverySize_data() {
        QTest::addColumn<TrayPicture>("level");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("red") << TrayPicture::Red << QColor(0xE0, 0x20, 0x20);
        QTest::newRow("yellow") << TrayPicture::Yellow << QColor(0xF2, 0xB8, 0x00);
        QTest::newRow("green") << TrayPicture::Green << QColor(0x22, 0xA8, 0x3A);
    }

    void levelPicturesAtEverySize() {
        QFETCH(TrayPicture, level);
        QFETCH(QColor, fill);
        const QIcon icon = TrayIcon::pictureIcon(level);
        for (const int pixels : TrayPictures::Sizes) {
            // Drawn at that size, never scaled from another.
            QVERIFY(icon.availableSizes().contains(QSize(pixels, pixels)));
            const QImage picture =
                icon.pixmap(QSize(pixels, pixels)).toImage().convertToFormat(kFormat);
            QCOMPARE(picture.size(), QSize(pixels, pixels));
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
            QVERIFY(near(picture.pixel(pixels / 2, pixels / 2), Qt::white, 8));
            // The disc's colour to the left of the chip's pins.
            QVERIFY2(near(picture.pixel(pixels * 3 / 16, pixels / 2), fill),
                     qPrintable(QString::number(pixels)));
        }
    }

    void busyPictureAtEverySize_data() {
        QTest::addColumn<bool>("loadShown");
        QTest::newRow("plain") << false;
        QTest::newRow("load shown") << true;
    }
    void busyPictureAtEverySize() {
        // Drawn for every size, never scaled; a white arrow fills a good part of it, on a colour
        // no level has; its outline is that of the pictures shown with the same option.
        QFETCH(bool, loadShown);
        const QIcon icon = TrayPictures::busyIcon(loadShown);
        for (const int pixels : TrayPictures::Sizes) {
            QVERIFY(icon.availableSizes().contains(QSize(pixels, pixels)));
            const QImage picture =
                icon.pixmap(QSize(pixels, pixels)).toImage().convertToFormat(kFormat);
            QCOMPARE(picture, TrayPictures::drawBusy(loadShown, pixels).convertToFormat(kFormat));
            const Ink arrow = inkOf(picture, Qt::white, 24);
            QVERIFY2(arrow.pixels * 16 >= pixels * pixels, qPrintable(QString::number(pixels)));
            // The arrow keeps to the coloured part: within the square's rim of a pixel per 16, or
            // the disc's edge an eighth of the picture in from its sides.
            const int margin = loadShown ? std::max(1, pixels / 16) : pixels / 8;
            const QRect inside(margin, margin, pixels - 2 * margin, pixels - 2 * margin);
            QVERIFY2(inside.contains(arrow.box), qPrintable(QString::number(pixels)));
            // The arrow goes round, leaving the middle clear.
            QVERIFY(!near(picture.pixel(pixels / 2, pixels / 2), Qt::white, 24));
            for (const QColor& level :
                 {QColor(0xE0, 0x20, 0x20), QColor(0xF2, 0xB8, 0x00), QColor(0x22, 0xA8, 0x3A)})
                QCOMPARE(inkOf(picture, level, 32).pixels, 0);
            const QImage levelPicture =
                TrayPictures::draw(TrayPicture::Green,
                                   loadShown ? std::optional<int>(50) : std::nullopt, pixels)
                    .convertToFormat(kFormat);
            QCOMPARE(qAlpha(picture.pixel(1, 1)) > 128, qAlpha(levelPicture.pixel(1, 1)) > 128);
        }
        QVERIFY(TrayPictures::drawBusy(true, 24) != TrayPictures::drawBusy(false, 24));
    }

    void iconFollowsTheLoadOnlyWhileOneIsGiven() {
        TrayIcon tray;
        tray.IconPicture(TrayPicture::Yellow);
        tray.setLoad(42);
        const auto shown = [&tray](int pixels) {
            return tray.icon()
                .icon()
                .pixmap(QSize(pixels, pixels))
                .toImage()
                .convertToFormat(kFormat);
        };
        for (const int pixels : TrayPictures::Sizes)
            QCOMPARE(shown(pixels), TrayPictures::draw(TrayPicture::Yellow, 42, pixels));
        // A change of level keeps the load.
        tray.IconPicture(TrayPicture::Red);
        QCOMPARE(shown(24), TrayPictures::draw(TrayPicture::Red, 42, 24));
        tray.setLoad(std::nullopt);
        QCOMPARE(shown(24), TrayPictures::draw(TrayPicture::Red, std::nullopt, 24));
    }
};

QTEST_MAIN(TestTrayPictures)
#include "test_tray_pictures.moc"
