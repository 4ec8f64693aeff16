#include "TavlinApp.h"

#include "CaptionBinding.h"
#include "FileNames.h"
#include "GraphPanel.h"
#include "MainWindow.h"

#include <QDir>
#include <QVBoxLayout>

namespace tavlin {

TavlinApp::TavlinApp(Platform platform, MessageBoxes& messages, ProcessControl& process)
    : m_platform(std::move(platform)), m_messages(messages), m_process(process),
      m_sampler(*m_platform.memory), m_watcher(m_state, m_sampler, m_log, m_language, m_tray),
      m_graph(m_sampler) {
    m_main =
        std::make_unique<MainWindow>(m_state, m_sampler, m_watcher, m_log, m_language, m_runPanel);
    auto* graphLayout = new QVBoxLayout(m_main->graphHost());
    graphLayout->setContentsMargins(0, 0, 0, 0);
    graphLayout->addWidget(new GraphPanel(m_graph, m_main->graphHost()));
    // The graph records from the creation of the main window on.
    m_graph.start();
    m_mainPort = std::make_unique<WidgetWindowPort>(*m_main);

    QTimer& timerGraph = m_graph.Timer_Graph();
    m_engine =
        std::make_unique<OptimizeEngine>(m_state, m_sampler, m_log, m_language, *m_platform.memory,
                                         m_runPanel, *m_mainPort, timerGraph);
    m_requests = std::make_unique<OptimizeRequests>(m_state, m_sampler, m_runPanel, *m_engine,
                                                    *m_mainPort, timerGraph);
    // A failed emergency request is dropped; the evaluation that made it goes on.
    m_watcher.setEmergencyRequest([this] { m_requests->FreeMemory(); });

    connect(m_main.get(), &MainWindow::closeRequested, this, &TavlinApp::closeCommand);
    connect(m_main.get(), &MainWindow::goClicked, m_requests.get(),
            &OptimizeRequests::cbFree_Click);
    connect(m_main.get(), &MainWindow::sizeChosen, m_requests.get(),
            &OptimizeRequests::Combo1_Click);
    m_startup =
        std::make_unique<Startup>(m_platform, *m_mainPort, m_messages, m_process, startupHooks());
}

TavlinApp::~TavlinApp() = default;

Startup::Hooks TavlinApp::startupHooks() {
    Startup::Hooks hooks;
    hooks.mainLoad = {
        [this] { m_state.InitDir = QDir::currentPath(); },
        [this] { m_language.Set_Language(); },
        [this] { CaptionBinding::Get_Language_Main(m_language, *m_main); },
        [this] { m_sampler.readGranularity(); },
        [this] { m_sampler.showGranularity(); },
        [this] { m_sampler.RefreshMemStat(); },
        [this] { m_sampler.startTimer1(); },
        [this] { m_requests->Set_ComboMemory(); },
        [this] { m_log.clearAndWriteHeader(); },
    };
    hooks.alreadyRunningText = [this] { return m_language.numberedMessage(104); };
    hooks.loadOptions = [] {};
    hooks.startMinimised = [this] { return m_state.Check3() == 1; };
    hooks.firstRunMarkerExists = [] {
        return fileExistsNoCase(QDir::currentPath(), QStringLiteral("START.1ST"));
    };
    hooks.showLanguageChooser = [] {};
    // The load already put the icon up; a refused instance takes it down again.
    hooks.beforeRefusalEnd = [this] { m_tray.RemoveIcon(); };
    return hooks;
}

void TavlinApp::start() {
    m_startup->run();
}

void TavlinApp::closeCommand() {
    m_tray.RemoveIcon();
    m_process.endNow();
}

} // namespace tavlin
