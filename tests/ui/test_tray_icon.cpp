#include "TrayIcon.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavlin;

class TestTrayIcon : public QObject {
    Q_OBJECT
private slots:
    void tooltipIsTheProgramName() {
        TrayIcon tray;
        QCOMPARE(tray.icon().toolTip(), QStringLiteral("Tavlin"));
    }

    void levelPictures() {
        // Every change of level shows its own picture, also when going back to an earlier one.
        TrayIcon tray;
        const auto shown = [&tray] { return tray.icon().icon().pixmap(16, 16).toImage(); };
        const auto expected = [](TrayPicture p) {
            return TrayIcon::pictureIcon(p).pixmap(16, 16).toImage();
        };
        for (const TrayPicture picture : {TrayPicture::Red, TrayPicture::Green, TrayPicture::Green,
                                          TrayPicture::Yellow, TrayPicture::Red}) {
            tray.IconPicture(picture);
            QCOMPARE(shown(), expected(picture));
        }
        QVERIFY(expected(TrayPicture::Red) != expected(TrayPicture::Green));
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
