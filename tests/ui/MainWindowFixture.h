#pragma once

#include "ActivityLog.h"
#include "AppState.h"
#include "DetailsPanel.h"
#include "FakePlatform.h"
#include "HolderWatch.h"
#include "LanguageTable.h"
#include "LayoutCheck.h"
#include "LevelWatcher.h"
#include "MainWindow.h"
#include "MemorySampler.h"
#include "RecordingPorts.h"
#include "RunPanel.h"
#include "TestSupport.h"
#include "WindowDirection.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace tavlin::test {

/// A machine with 64 GiB, 57 % in use and a paging file, so that the figures are long.
inline MemoryStatus bigMachine() {
    MemoryStatus s;
    s.dwMemoryLoad = 57;
    s.dwTotalPhys = 68719476736;
    s.dwAvailPhys = 29549374464;
    s.dwTotalPageFile = 85899345920;
    s.dwAvailPageFile = 46729543680;
    s.dwTotalVirtual = 140737488289792;
    s.dwAvailVirtual = 140737000000000;
    return s;
}

/// The main window's design: the log overlay lies over the panels, the banner and the buttons
/// lie on the orange bands, and the graph's guide lines lie over its surface.
inline LayoutRules mainWindowRules() {
    LayoutRules rules;
    rules.minimumSize = QSize(MainWindow::ClientWidth, MainWindow::ClientHeight);
    rules.overlays = {QStringLiteral("Frame_Log")};
    rules.backgrounds = {QStringLiteral("Shape1"), QStringLiteral("Shape2"),
                         QStringLiteral("Shape5")};
    rules.drawings = {QStringLiteral("graphHost")};
    return rules;
}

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
    FakeMemoryHolders memoryHolders;
    HolderWatch holders{&memoryHolders};
    std::unique_ptr<MainWindow> window;

    MainWindowFixture() {
        window =
            std::make_unique<MainWindow>(state, sampler, watcher, holders, log, language, runPanel);
    }

    /// Loads a language file of the given bytes from a throwaway folder, and lays the windows
    /// out in its direction, as the program does.
    void loadLanguage(const QByteArray& bytes) {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("LANGUAGE.DRV")), bytes);
        language.Set_Language(dir.path());
        applyWindowDirection(language);
    }

    /// A language file whose line n reads "L<n>", up to line `count` - 1, each ended by CR LF.
    static QByteArray numberedLines(int count) {
        QByteArray bytes;
        for (int n = 0; n < count; ++n)
            bytes += "L" + QByteArray::number(n) + "\r\n";
        return bytes;
    }

    /// The longest texts the panels show in the loaded language: the big machine's figures, a
    /// long size list, a typed size, the run's message and progress, and a few log entries.
    void showLongTexts() {
        sampler.readGranularity();
        sampler.showGranularity();
        memory.setStatus(bigMachine());
        sampler.RefreshMemStat();
        runPanel.setCombo1(QStringList{QStringLiteral("8"), QStringLiteral("16"),
                                       QStringLiteral("32"), QStringLiteral("64"),
                                       QStringLiteral("1024"), QStringLiteral("65536")});
        runPanel.setLblCantFree(language.LineText(91));
        runPanel.setLblCantFreeVisible(true);
        runPanel.setProgressVisible(true);
        runPanel.setProgressValue(40);
        state.setTxtMB(QStringLiteral("123456"));
        log.clearAndWriteHeader();
        log.append(ActivityLog::blankEntry());
        log.append(language.LineText(64) + QLatin1Char(' ') + ActivityLog::timestamp());
        log.append(ActivityLog::blankEntry());
        log.append(language.LineText(62) + QLatin1Char(' ') + ActivityLog::timestamp());
        log.append(language.LineText(60) + QLatin1Char(' ') + DetailsPanel::rowText(sampler, 0) +
                   QStringLiteral(" %"));
        log.append(language.LineText(30) + QLatin1Char(' ') + DetailsPanel::rowText(sampler, 2));
        log.append(language.LineText(91));
    }

    template <typename T = QWidget> T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
};

} // namespace tavlin::test
