// The smallest program that does what Tavlin does when idle: one window, one tray icon and
// a timer that reads the memory figures once a second and shows them in a label. The idle
// benchmark measures Tavlin against it.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTimer>

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QLabel label;
    label.resize(362, 465);
    QPixmap picture(16, 16);
    picture.fill(Qt::green);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label, [&label] {
#ifdef _WIN32
        MEMORYSTATUSEX status{};
        status.dwLength = sizeof status;
        if (GlobalMemoryStatusEx(&status))
            label.setText(QString::number(status.ullAvailPhys));
#else
        QFile meminfo(QStringLiteral("/proc/meminfo"));
        if (meminfo.open(QIODevice::ReadOnly))
            label.setText(QString::fromLatin1(meminfo.readAll()));
#endif
    });
    timer.start(1000);
    if (!app.arguments().contains(QStringLiteral("--hidden")))
        label.show();
    return app.exec();
}
