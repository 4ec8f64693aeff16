#include "CaptionText.h"
#include "TestSupport.h"
#include "TrayIcon.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using namespace tavlin;
using namespace tavlin::test;

Q_DECLARE_METATYPE(tavlin::TrayPicture)

namespace {
/// Pixels compared as the screen gets them: premultiplied alpha, in which every fully
/// transparent pixel is the same.
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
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
