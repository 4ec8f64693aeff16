#pragma once

#include "ActivityLog.h"
#include "AppState.h"
#include "CaptionRecord.h"
#include "DesktopPorts.h"
#include "GuardWatch.h"
#include "HolderWatch.h"
#include "KillWatch.h"
#include "LanguageTable.h"
#include "LevelWatcher.h"
#include "LoadGraph.h"
#include "MemorySampler.h"
#include "OptimizeEngine.h"
#include "OptimizeRequests.h"
#include "Platform.h"
#include "RunCost.h"
#include "RunNotifier.h"
#include "RunPanel.h"
#include "Startup.h"
#include "TrayIcon.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace tavlin {

class AboutWindow;
class LanguageWindow;
class MainWindow;
class RunShortcut;
class TrayMenu;

/// The whole program: owns the application state and every part, wires them together and
/// runs the start-up. Message boxes and the end of the process come in from outside so that
/// tests can record them.
class TavlinApp : public QObject {
    Q_OBJECT
public:
    TavlinApp(Platform platform, MessageBoxes& messages, ProcessControl& process);
    ~TavlinApp() override;

    /// Runs the start-up, then takes the run's shortcut; returns in a first instance.
    void start();
    /// The close command: takes the icon out of the tray, gives up the run's shortcut, then ends
    /// the process at once.
    void closeCommand();
    /// Opens the language chooser (the main window's language button, the first run); an
    /// open chooser only comes to the front.
    void openLanguageChooser();
    /// Opens a new About window, bound to the active language; an open one comes to the front.
    void openAbout();
    /// The Save button of the configuration panel: TAVLIN.INI, and the start-at-login entry
    /// that follows Check2.
    void saveOptions();
    /// A run asked for by `tavlin --free [MB]` in another process, made as a tray run: the
    /// window shows it, then goes back to the tray. Waits for a run in progress. `done` gets
    /// the run's log entries and whether it completed; with `cost`, after a completed run, only
    /// once its minute has been measured, with the cost's line last.
    void commandLineRun(std::optional<int> mb, bool cost,
                        std::function<void(const QStringList& entries, bool completed)> done);
    /// Normal state, then show: the tray's view item, and the icon's request for the window
    /// (a double-click, or a StatusNotifierItem host's primary action).
    void restoreMainWindow();
    /// The main window's captions, and the title of the tray menu's size submenu.
    void bindMainCaptions();
    /// The language table just loaded, applied: every window in its direction
    /// (applyWindowDirection), then the main window's captions (bindMainCaptions).
    void applyLanguage();
    /// Where the About window looks for the update program; Tavlin's own folder by default.
    void setUpdateFolder(const QString& folder) { m_updateFolder = folder; }

    AppState& state() { return m_state; }
    LanguageTable& language() { return m_language; }
    ActivityLog& log() { return m_log; }
    MemorySampler& sampler() { return m_sampler; }
    LevelWatcher& watcher() { return m_watcher; }
    RunPanel& runPanel() { return m_runPanel; }
    TrayIcon& tray() { return m_tray; }
    /// The main window, built on first use: a program that starts hidden in the tray builds it
    /// only when it is first to be seen.
    MainWindow& mainWindow();
    bool mainWindowBuilt() const { return m_main != nullptr; }
    Startup& startup() { return *m_startup; }
    LoadGraph& graph() { return m_graph; }
    HolderWatch& holders() { return m_holders; }
    GuardWatch& guardWatch() { return *m_guardWatch; }
    /// Null until start() has run.
    KillWatch* killWatch() { return m_killWatch.get(); }
    RunCost& runCost() { return *m_cost; }
    OptimizeEngine& engine() { return *m_engine; }
    OptimizeRequests& requests() { return *m_requests; }
    TrayMenu& trayMenu() { return *m_trayMenu; }
    RunShortcut& runShortcut() { return *m_runShortcut; }
    /// The open chooser or About window; null when closed.
    LanguageWindow* languageWindow() const;
    AboutWindow* aboutWindow() const;

private:
    void buildMainWindow();
    /// The warning before an out-of-memory guard acts, fed by every sample.
    void watchGuards();
    /// Where the run's shortcut stands, in the configuration panel.
    void showShortcutState();
    Startup::Hooks startupHooks();
    /// Tells of the programs that the system ends when memory runs out, from now on.
    void watchKills();

    Platform m_platform;
    MessageBoxes& m_messages;
    ProcessControl& m_process;
    AppState m_state;
    LanguageTable m_language;
    ActivityLog m_log;
    MemorySampler m_sampler;
    TrayIcon m_tray;
    LevelWatcher m_watcher;
    RunPanel m_runPanel;
    LoadGraph m_graph;
    HolderWatch m_holders;
    std::unique_ptr<MainWindow> m_main;
    CaptionRecord m_mainCaptions; ///< the main window's texts in the active language
    std::unique_ptr<WidgetWindowPort> m_mainPort;
    std::unique_ptr<OptimizeEngine> m_engine;
    std::unique_ptr<OptimizeRequests> m_requests;
    std::unique_ptr<RunNotifier> m_notifier;
    std::unique_ptr<RunCost> m_cost;
    std::unique_ptr<GuardWatch> m_guardWatch;
    std::unique_ptr<KillWatch> m_killWatch;
    std::unique_ptr<Startup> m_startup;
    std::unique_ptr<TrayMenu> m_trayMenu;
    std::unique_ptr<RunShortcut> m_runShortcut;
    QPointer<LanguageWindow> m_languageWindow;
    QPointer<AboutWindow> m_aboutWindow;
    QString m_updateFolder;
};

} // namespace tavlin
