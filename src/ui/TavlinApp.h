#pragma once

#include "ActivityLog.h"
#include "AppState.h"
#include "DesktopPorts.h"
#include "LanguageTable.h"
#include "LevelWatcher.h"
#include "LoadGraph.h"
#include "MemorySampler.h"
#include "OptimizeEngine.h"
#include "OptimizeRequests.h"
#include "Platform.h"
#include "RunPanel.h"
#include "Startup.h"
#include "TrayIcon.h"

#include <QObject>

#include <memory>

namespace tavlin {

class MainWindow;

/// The whole program: owns the application state and every part, wires them together and
/// runs the start-up. Message boxes and the end of the process come in from outside so that
/// tests can record them.
class TavlinApp : public QObject {
    Q_OBJECT
public:
    TavlinApp(Platform platform, MessageBoxes& messages, ProcessControl& process);
    ~TavlinApp() override;

    /// Runs the start-up; returns in a first instance.
    void start();
    /// The close command: takes the icon out of the tray, then ends the process at once.
    void closeCommand();

    AppState& state() { return m_state; }
    LanguageTable& language() { return m_language; }
    ActivityLog& log() { return m_log; }
    MemorySampler& sampler() { return m_sampler; }
    LevelWatcher& watcher() { return m_watcher; }
    RunPanel& runPanel() { return m_runPanel; }
    TrayIcon& tray() { return m_tray; }
    MainWindow& mainWindow() { return *m_main; }
    Startup& startup() { return *m_startup; }
    LoadGraph& graph() { return m_graph; }
    OptimizeEngine& engine() { return *m_engine; }
    OptimizeRequests& requests() { return *m_requests; }

private:
    Startup::Hooks startupHooks();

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
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<WidgetWindowPort> m_mainPort;
    std::unique_ptr<OptimizeEngine> m_engine;
    std::unique_ptr<OptimizeRequests> m_requests;
    std::unique_ptr<Startup> m_startup;
};

} // namespace tavlin
