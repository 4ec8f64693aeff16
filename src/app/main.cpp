#include "Platform.h"
#include "TavlinApp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tavlin"));
    app.setApplicationVersion(QStringLiteral("1.1.2006"));
    // Tavlin lives in the tray: hiding its last window must not end it.
    app.setQuitOnLastWindowClosed(false);

    tavlin::QtMessageBoxes messages;
    tavlin::ImmediateExit process;
    tavlin::TavlinApp tavlin(tavlin::createSystemPlatform(), messages, process);
    tavlin.start();
    return app.exec();
}
