#pragma once

#include "ActivityLog.h"
#include "AppState.h"
#include "FakePlatform.h"
#include "LanguageTable.h"
#include "LevelWatcher.h"
#include "MainWindow.h"
#include "MemorySampler.h"
#include "RecordingPorts.h"
#include "RunPanel.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace tavlin::test {

/// The parts the main window shows, over fake memory services, and the real window.
struct MainWindowFixture {
    FakeMemoryServices memory;
    AppState state;
    MemorySampler sampler{memory};
    RecordingTray tray;
    ActivityLog log;
    LanguageTable language;
    LevelWatcher watcher{state, sampler, log, language, tray};
    RunPanel runPanel;
    std::unique_ptr<MainWindow> window;

    MainWindowFixture() {
        window = std::make_unique<MainWindow>(state, sampler, watcher, log, language, runPanel);
    }

    /// Loads a language file of the given bytes from a throwaway folder.
    void loadLanguage(const QByteArray& bytes) {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("LANGUAGE.DRV")), bytes);
        language.Set_Language(dir.path());
    }

    /// A language file whose line n reads "L<n>", up to line `count` - 1, each ended by CR LF.
    static QByteArray numberedLines(int count) {
        QByteArray bytes;
        for (int n = 0; n < count; ++n)
            bytes += "L" + QByteArray::number(n) + "\r\n";
        return bytes;
    }

    template <typename T = QWidget> T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
};

} // namespace tavlin::test
