#include "CaptionText.h"
#include "TestSupport.h"
#include "TrayIcon.h"
#include "TrayPictures.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using namespace tavlin;
using namespace tavlin::test;

Q_DECLARE_METATYPE(tavlin::TrayPicture)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {
/// Pixels compared as the screen gets them: premultiplied alpha, in which every fully
/// transparent pixel is the same.
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

/// The icon's picture at `pixels`, as a tray of that size gets it.
QImage shown(TrayIcon& tray, int pixels) {
    return tray.icon().icon().pixmap(QSize(pixels, pixels)).toImage().convertToFormat(kFormat);
}

QImage drawn(const QImage& picture) {
    return picture.convertToFormat(kFormat);
}
} // namespace

class TestTrayIcon : public QObject {
    Q_OBJECT
private slots:
    void tooltipIsTheProgramName() {
        TrayIcon tray;
        QCOMPARE(tray.icon().toolTip(), QStringLiteral("Tavlin"));
    }

    void textsShownAsTheyStand_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("Tavlin\nMemory pressure: 3.25 %");
        QTest::newRow("a tag in a language line")
            << QStringLiteral("Tavlin\nPressure <b>x</b> & more: 3.25 %");
    }
    void textsShownAsTheyStand() {
        // A language line may hold what a tooltip or a notification service would take for
        // markup; the user sees its characters.
        QFETCH(QString, text);
        QCOMPARE(toolTipShownText(TrayIcon::toolTipFor(text, false)), text);
        QCOMPARE(TrayIcon::toolTipFor(text, true), text);
        TrayIcon tray;
        tray.setToolTip(text);
        QCOMPARE(toolTipShownText(tray.icon().toolTip()), text);

        QCOMPARE(TrayIcon::notificationBody(text, false), text);
        QTextDocument body;
        body.setHtml(TrayIcon::notificationBody(text, true));
        QCOMPARE(body.toPlainText(), QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }

    void levelPictures_data() {
        QTest::addColumn<QList<TrayPicture>>("levels");
        QTest::addColumn<QString>("file");
        QTest::newRow("red") << QList<TrayPicture>{TrayPicture::Red} << "tray_red.png";
        QTest::newRow("yellow") << QList<TrayPicture>{TrayPicture::Yellow} << "tray_yellow.png";
        QTest::newRow("green") << QList<TrayPicture>{TrayPicture::Green} << "tray_green.png";
        // Every change of level shows its own picture, also when going back to an earlier one.
        QTest::newRow("red, green, green, yellow, red")
            << QList<TrayPicture>{TrayPicture::Red, TrayPicture::Green, TrayPicture::Green,
                                  TrayPicture::Yellow, TrayPicture::Red}
            << "tray_red.png";
        QTest::newRow("green, yellow, green")
            << QList<TrayPicture>{TrayPicture::Green, TrayPicture::Yellow, TrayPicture::Green}
            << "tray_green.png";
    }
    void levelPictures() {
        // The icon shows the picture file of the last level, pixel for pixel.
        QFETCH(QList<TrayPicture>, levels);
        QFETCH(QString, file);
        const QImage expected =
            QImage(sourceDir() + QStringLiteral("/assets/") + file).convertToFormat(kFormat);
        QVERIFY2(!expected.isNull(), qPrintable(file));
        TrayIcon tray;
        for (const TrayPicture level : levels)
            tray.IconPicture(level);
        const QImage shown =
            tray.icon().icon().pixmap(expected.size()).toImage().convertToFormat(kFormat);
        QCOMPARE(shown, expected);
    }

    void busyUntilTheRunEnds_data() {
        QTest::addColumn<std::optional<int>>("load");
        QTest::addColumn<TrayPicture>("levelDuring");
        QTest::addColumn<std::optional<int>>("loadDuring");
        QTest::addColumn<QString>("tipDuring");
        // Nothing changes while busy: the level's picture and tooltip come back as they were.
        QTest::newRow("level kept")
            << std::optional<int>() << TrayPicture::Yellow << std::optional<int>() << QString();
        // The run's closing sample changed the level and the tooltip: the new ones come back.
        QTest::newRow("level changed") << std::optional<int>() << TrayPicture::Green
                                       << std::optional<int>() << QStringLiteral("after");
        QTest::newRow("load shown, level and load changed")
            << std::optional<int>(42) << TrayPicture::Red << std::optional<int>(91)
            << QStringLiteral("after");
    }
    void busyUntilTheRunEnds() {
        QFETCH(std::optional<int>, load);
        QFETCH(TrayPicture, levelDuring);
        QFETCH(std::optional<int>, loadDuring);
        QFETCH(QString, tipDuring);
        TrayIcon tray;
        tray.IconPicture(TrayPicture::Yellow);
        tray.setLoad(load);
        tray.setToolTip(QStringLiteral("before"));

        tray.setBusy(true, QStringLiteral("Freeing memory…"));
        // What the level watcher and the sampler set during the run waits.
        tray.IconPicture(levelDuring);
        tray.setLoad(loadDuring);
        if (!tipDuring.isEmpty())
            tray.setToolTip(tipDuring);
        QVERIFY(tray.busy());
        QCOMPARE(toolTipShownText(tray.icon().toolTip()), QStringLiteral("Freeing memory…"));
        for (const int pixels : TrayPictures::Sizes) {
            const QImage busy = shown(tray, pixels);
            QCOMPARE(busy, drawn(TrayPictures::drawBusy(loadDuring.has_value(), pixels)));
            // A picture of its own, unlike any level's.
            for (const TrayPicture level :
                 {TrayPicture::Red, TrayPicture::Yellow, TrayPicture::Green})
                QVERIFY(busy != drawn(TrayPictures::draw(level, loadDuring, pixels)));
        }

        tray.setBusy(false);
        QVERIFY(!tray.busy());
        QCOMPARE(toolTipShownText(tray.icon().toolTip()),
                 tipDuring.isEmpty() ? QStringLiteral("before") : tipDuring);
        for (const int pixels : TrayPictures::Sizes)
            QCOMPARE(shown(tray, pixels),
                     drawn(TrayPictures::draw(levelDuring, loadDuring, pixels)));
    }

    void busyBeforeTheFirstLevel() {
        // A run before the first sample: afterwards the program's picture is back.
        TrayIcon tray;
        const QImage program = shown(tray, 32);
        tray.setBusy(true, QStringLiteral("busy"));
        QCOMPARE(shown(tray, 32), drawn(TrayPictures::drawBusy(false, 32)));
        tray.setBusy(false);
        QCOMPARE(shown(tray, 32), program);
        QCOMPARE(tray.icon().toolTip(), QStringLiteral("Tavlin"));
    }

    void eventsThatAskForTheWindow_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("onXEmbed");
        QTest::addColumn<bool>("onStatusNotifierHost");
        QTest::newRow("double-click") << int(QSystemTrayIcon::DoubleClick) << true << true;
        // A StatusNotifierItem host reports its primary action, a left click, as a single
        // click and never a double-click.
        QTest::newRow("single click") << int(QSystemTrayIcon::Trigger) << false << true;
        QTest::newRow("right click") << int(QSystemTrayIcon::Context) << false << false;
        QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << false << false;
        QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << false << false;
    }

    void eventsThatAskForTheWindow() {
        QFETCH(int, reason);
        QFETCH(bool, onXEmbed);
        QFETCH(bool, onStatusNotifierHost);
        const auto why = QSystemTrayIcon::ActivationReason(reason);
        QCOMPARE(TrayIcon::asksForView(why, false), onXEmbed);
        QCOMPARE(TrayIcon::asksForView(why, true), onStatusNotifierHost);

        TrayIcon tray;
        QSignalSpy view(&tray, &TrayIcon::viewRequested);
        emit tray.icon().activated(why);
        QCOMPARE(view.count(), TrayIcon::asksForView(why, tray.statusNotifierItem()) ? 1 : 0);
    }

    void notInTrayWithoutAHost() {
        // Offscreen no tray host shows the icon, whatever was asked of it.
        TrayIcon tray;
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a tray host is present");
        QVERIFY(!tray.inTray());
        tray.ShowIcon();
        QVERIFY(!tray.inTray());
        QVERIFY(tray.waitingForTray());
    }

    void showWaitsForATrayHost() {
        // Offscreen there is no tray host: the icon waits and retries instead of failing.
        TrayIcon tray;
        tray.ShowIcon();
        QCOMPARE(tray.waitingForTray(), !QSystemTrayIcon::isSystemTrayAvailable());
        tray.RemoveIcon();
        QVERIFY(!tray.waitingForTray());
        QVERIFY(!tray.icon().isVisible());
    }
};

QTEST_MAIN(TestTrayIcon)
#include "test_tray_icon.moc"
