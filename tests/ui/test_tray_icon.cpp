#include "TrayIcon.h"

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
