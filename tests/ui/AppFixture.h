#pragma once

#include "FakePlatform.h"
#include "LanguageFixtures.h"
#include "MainWindow.h"
#include "RecordingPorts.h"
#include "TavlinApp.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace tavlin::test {

/// The whole program over the fake platform, not started, in a start-up folder of its own
/// with the language "en" (line n reads "en line <n>") and, when given, an options file; and
/// with a configuration folder of its own, so that a save never touches the user's
/// start-at-login entry. The current folder and the configuration folder are restored after.
struct AppInFolder {
    QTemporaryDir dir;
    QString previousDir = QDir::currentPath();
    QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    FakePlatform fake;
    RecordingMessages messages;
    RecordingProcess process;
    std::unique_ptr<TavlinApp> app;

    explicit AppInFolder(const QByteArray& options = {}) {
        writeFile(dir.filePath("LANGUAGE.DRV"), languageFile("en", "English"));
        if (!options.isEmpty())
            writeFile(dir.filePath("TAVLIN.INI"), options);
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        QDir::setCurrent(dir.path());
        app = std::make_unique<TavlinApp>(fake.take(), messages, process);
    }
    ~AppInFolder() {
        app.reset();
        QDir::setCurrent(previousDir);
        qputenv("XDG_CONFIG_HOME", previousConfig);
    }
    MainWindow& main() { return app->mainWindow(); }
    /// Where the start-at-login entry is written.
    QString entry() const { return dir.filePath("config/autostart/tavlin.desktop"); }
};

} // namespace tavlin::test
