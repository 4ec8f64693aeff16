#include "TavlinApp.h"

#include "AboutWindow.h"
#include "Autostart.h"
#include "CaptionBinding.h"
#include "CaptionRecord.h"
#include "FileNames.h"
#include "GraphPanel.h"
#include "HolderText.h"
#include "LanguageWindow.h"
#include "MainWindow.h"
#include "OptionsFile.h"
#include "PressureText.h"
#include "RunShortcut.h"
#include "TrayMenu.h"
#include "WindowDirection.h"

#include <QCoreApplication>
#include <QDir>
#include <memory>

namespace tavlin {

TavlinApp::TavlinApp(Platform platform, MessageBoxes& messages, ProcessControl& process)
    : m_platform(std::move(platform)), m_messages(messages), m_process(process),
      m_sampler(*m_platform.memory), m_watcher(m_state, m_sampler, m_log, m_language, m_tray),
      m_graph(m_sampler), m_holders(m_platform.holders.get()) {
    // The graph records from the start on, whether or not its panel is built.
    m_graph.start();
    // The tray tooltip adds the memory pressure where the system reports it, and away from the
    // optimal level the largest holder of memory.
    connect(&m_sampler, &MemorySampler::sampled, this, [this] {
        const int freePercent = 100 - static_cast<int>(m_sampler.status().dwMemoryLoad);
        const bool alarming = LevelWatcher::levelOf(m_state, freePercent) != AppState::Optimal;
        m_holders.setAlarming(alarming);
        QString tip =
            trayToolTip(m_sampler.status(), m_language.lines().value(PressureCaptionLine));
        if (alarming && !m_holders.list().largest.empty())
            tip += QLatin1Char('\n') +
                   HolderText::largest(m_holders.list().largest.front(), m_language);
        m_tray.setToolTip(tip);
    });
    // The main window is built when it is first to be seen. Where no tray host shows the icon
    // it is never hidden: nothing could bring it back.
    m_mainPort = std::make_unique<WidgetWindowPort>(
        WidgetWindowPort::Window{[this]() -> QWidget* { return m_main.get(); },
                                 [this]() -> QWidget& { return mainWindow(); }},
        [this] { return m_tray.inTray(); });

    QTimer& timerGraph = m_graph.Timer_Graph();
    m_engine =
        std::make_unique<OptimizeEngine>(m_state, m_sampler, m_log, m_language, *m_platform.memory,
                                         m_runPanel, *m_mainPort, timerGraph);
    m_requests = std::make_unique<OptimizeRequests>(m_state, m_sampler, m_runPanel, *m_engine,
                                                    *m_mainPort, timerGraph);
    // A failed emergency request is dropped; the evaluation that made it goes on. A run that it
    // started and that did not help makes the watcher wait before the next, and the automatic
    // runs of that wait notify once.
    m_watcher.setEmergencyRequest([this] { return m_requests->FreeMemory(); });
    m_notifier = std::make_unique<RunNotifier>(*m_engine, m_state, m_language, m_tray);
    m_notifier->setAutomaticRunsWaiting([this] { return m_watcher.waiting(); });
    m_notifier->setLargestHolder([this] { return m_holders.largestNow(); });
    // A minute after each completed run, what came back of what it pushed out.
    m_cost = std::make_unique<RunCost>(*m_engine, *m_platform.memory, m_log, m_language);
    // From the run's start until its end the icon says that Tavlin is working; then the level's
    // picture and tooltip come back as the run's closing sample left them. The busy picture is
    // in the tray before the run's work takes the machine's memory, and the GUI thread with it:
    // painted at once on an XEmbed tray, sent over D-Bus at once to a StatusNotifierItem host.
    connect(m_engine.get(), &OptimizeEngine::phaseChanged, this,
            [this](OptimizeEngine::Phase phase) {
                if (phase == OptimizeEngine::Phase::Freeing) {
                    m_tray.setBusy(true, m_language.LineText(TrayIcon::BusyLine));
                    TrayIcon::paintNow();
                } else if (phase == OptimizeEngine::Phase::Idle) {
                    m_tray.setBusy(false);
                }
            });
    // Connected after the notifier, which judges the run by the wait before it.
    connect(m_engine.get(), &OptimizeEngine::runEnded, this, [this] {
        const OptimizeEngine::Record& run = m_engine->lastRun();
        if (run.origin == OptimizeEngine::Origin::Watcher)
            m_watcher.automaticRunEnded(run.helped());
    });

    watchGuards();

    // With the option on, the icon writes the load of every sample on the level's colour.
    const auto showLoad = [this] {
        m_tray.setLoad(m_state.preferences().loadInIcon
                           ? std::optional<int>(static_cast<int>(m_sampler.status().dwMemoryLoad))
                           : std::nullopt);
    };
    connect(&m_sampler, &MemorySampler::sampled, this, showLoad);
    connect(&m_state, &AppState::preferencesChanged, this, showLoad);

    m_startup =
        std::make_unique<Startup>(m_platform, *m_mainPort, m_messages, m_process, startupHooks());
    m_updateFolder = QCoreApplication::applicationDirPath();

    m_trayMenu = std::make_unique<TrayMenu>();
    // The icon's own menu: Qt opens it on an XEmbed tray and exports it over DBusMenu to a
    // StatusNotifierItem host.
    m_tray.setContextMenu(m_trayMenu.get());
    // While a run frees memory the window stays alive, and a tray host that talks over D-Bus
    // can still reach the icon and the menu; the engine lets what it asks for wait until the
    // run has ended.
    const auto fromTray = [this](std::function<void()> ask) {
        m_engine->request(OptimizeEngine::Origin::Tray, std::move(ask));
    };
    const auto restore = [this, fromTray] { fromTray([this] { restoreMainWindow(); }); };
    connect(&m_tray, &TrayIcon::viewRequested, this, restore);
    connect(m_trayMenu.get(), &TrayMenu::viewRequested, this, restore);
    connect(m_trayMenu.get(), &TrayMenu::quickSizeRequested, this, [this, fromTray](int entry) {
        fromTray([this, entry] { m_requests->trayQuickSize(entry); });
    });
    connect(m_trayMenu.get(), &TrayMenu::closeRequested, this,
            [this, fromTray] { fromTray([this] { closeCommand(); }); });

    // The shortcut asks for what the tray menu's first quick size asks for.
    m_runShortcut =
        std::make_unique<RunShortcut>(m_platform.shortcut.get(), m_state, m_log, m_language);
    connect(m_runShortcut.get(), &RunShortcut::pressed, this,
            [this, fromTray] { fromTray([this] { m_requests->trayQuickSize(0); }); });
    connect(m_runShortcut.get(), &RunShortcut::stateChanged, this, &TavlinApp::showShortcutState);
}

TavlinApp::~TavlinApp() {
    // The dialogs hold references into this object.
    delete m_languageWindow;
    delete m_aboutWindow;
}

MainWindow& TavlinApp::mainWindow() {
    if (!m_main)
        buildMainWindow();
    return *m_main;
}

void TavlinApp::watchGuards() {
    m_guardWatch =
        std::make_unique<GuardWatch>(m_platform.guards.get(), m_state, m_log, m_language, m_tray);
    m_guardWatch->setLargestHolder([this] { return m_holders.largestNow(); });
    // The newest sample's figures: a listener before this one may have taken a nested sample.
    connect(&m_sampler, &MemorySampler::sampled, m_guardWatch.get(),
            [this] { m_guardWatch->sample(m_sampler.status()); });
}

void TavlinApp::buildMainWindow() {
    // Every panel shows its part's state as it stands now and follows it from here on.
    m_main = std::make_unique<MainWindow>(m_state, m_sampler, m_watcher, m_holders, m_log,
                                          m_language, m_runPanel);
    m_main->placeGraph(new GraphPanel(m_graph));
    m_main->followGuard(*m_guardWatch);
    m_mainCaptions.replay(*m_main);

    connect(m_main.get(), &MainWindow::closeRequested, this, &TavlinApp::closeCommand);
    connect(m_main.get(), &MainWindow::goClicked, m_requests.get(),
            &OptimizeRequests::cbFree_Click);
    connect(m_main.get(), &MainWindow::sizeChosen, m_requests.get(),
            &OptimizeRequests::Combo1_Click);
    connect(m_main.get(), &MainWindow::languageRequested, this, &TavlinApp::openLanguageChooser);
    connect(m_main.get(), &MainWindow::aboutRequested, this, &TavlinApp::openAbout);
    connect(m_main.get(), &MainWindow::saveClicked, this, &TavlinApp::saveOptions);
    connect(m_main.get(), &MainWindow::toTrayRequested, this, [this] { m_mainPort->hideToTray(); });
}

Startup::Hooks TavlinApp::startupHooks() {
    Startup::Hooks hooks;
    hooks.mainLoad = {
        [this] { m_state.InitDir = QDir::currentPath(); },
        [this] { m_language.Set_Language(); },
        [this] { applyLanguage(); },
        [this] { m_sampler.readGranularity(); },
        [this] { m_sampler.showGranularity(); },
        [this] { m_sampler.RefreshMemStat(); },
        [this] { m_sampler.startTimer1(); },
        [this] { m_requests->Set_ComboMemory(); },
        [this] { m_log.clearAndWriteHeader(); },
    };
    hooks.alreadyRunningText = [this] { return m_language.numberedMessage(104); };
    hooks.loadOptions = [this] { Options_Load(m_state, QDir::currentPath()); };
    hooks.startAutomaticRuns = [this] { m_watcher.startAutomaticRuns(); };
    hooks.startMinimised = [this] { return m_state.Check3() == 1; };
    hooks.firstRunMarkerExists = [] {
        return fileExistsNoCase(QDir::currentPath(), QStringLiteral("START.1ST"));
    };
    hooks.showLanguageChooser = [this] { openLanguageChooser(); };
    // The load already put the icon up; a refused instance takes it down again.
    hooks.beforeRefusalEnd = [this] { m_tray.RemoveIcon(); };
    return hooks;
}

void TavlinApp::start() {
    m_startup->run();
    // After the options are read, so that the saved combination is the first asked for.
    m_runShortcut->start();
    watchKills();
}

void TavlinApp::watchKills() {
    // After the start-up, whose log header the entries follow; a refused instance never gets
    // here. Its notices go through the tray icon like a run's.
    m_killWatch =
        std::make_unique<KillWatch>(m_platform.oomKills.get(), m_state, m_log, m_language, m_tray);
    m_killWatch->start();
}

void TavlinApp::closeCommand() {
    m_tray.RemoveIcon();
    m_runShortcut->release();
    m_process.endNow();
}

namespace {

/// The main window's binding reaches one control outside the window: the title of the tray
/// menu's size submenu. The window may not be built yet.
class MainCaptions final : public CaptionSink {
public:
    MainCaptions(CaptionSink* window, TrayMenu& menu) : m_window(window), m_menu(menu) {}
    void setCaption(const QString& control, const QString& text) override {
        if (control == QLatin1String("Tavlin_FreeRAM"))
            m_menu.setFreeRamCaption(text);
        else if (m_window)
            m_window->setCaption(control, text);
    }
    void setToolTip(const QString& control, const QString& text) override {
        if (m_window)
            m_window->setToolTip(control, text);
    }

private:
    CaptionSink* m_window;
    TrayMenu& m_menu;
};

} // namespace

void TavlinApp::bindMainCaptions() {
    // Kept for a window built later, which then shows the texts of the binding it missed.
    m_mainCaptions = CaptionRecord();
    CaptionBinding::Get_Language_Main(m_language, m_mainCaptions);
    m_mainCaptions.setCaption(QStringLiteral("lblHotkeyState"), m_runShortcut->stateText());
    MainCaptions sink(m_main.get(), *m_trayMenu);
    m_mainCaptions.replay(sink);
}

void TavlinApp::applyLanguage() {
    applyWindowDirection(m_language);
    bindMainCaptions();
}

void TavlinApp::commandLineRun(
    std::optional<int> mb, bool cost,
    std::function<void(const QStringList& entries, bool completed)> done) {
    m_engine->request(OptimizeEngine::Origin::CommandLine, [this, mb, cost,
                                                            done = std::move(done)] {
        // The entries as the run writes them, until it ends (a full log drops its first ones
        // meanwhile); the run may end before commandLineRun returns, or later, from the event
        // loop.
        struct Collect {
            QStringList entries;
            QMetaObject::Connection rows;
            QMetaObject::Connection end;
        };
        const auto collect = std::make_shared<Collect>();
        collect->rows = connect(&m_log, &QAbstractItemModel::rowsInserted, this,
                                [this, collect](const QModelIndex&, int first, int last) {
                                    for (int row = first; row <= last; ++row)
                                        collect->entries.append(m_log.entries().at(row));
                                });
        collect->end =
            connect(m_engine.get(), &OptimizeEngine::runEnded, this, [this, collect, cost, done] {
                disconnect(collect->rows);
                disconnect(collect->end);
                const bool completed = m_engine->lastEnd() == OptimizeEngine::End::Completed;
                if (!cost || !m_cost->measuring()) {
                    done(collect->entries, completed);
                    return;
                }
                // The cost is measured from this run's end; a minute later its line follows.
                collect->end = connect(m_cost.get(), &RunCost::measured, this,
                                       [this, collect, done](const QString& line) {
                                           disconnect(collect->end);
                                           QStringList entries = collect->entries;
                                           if (!line.isEmpty())
                                               entries.append(line);
                                           done(entries, true);
                                       });
            });
        m_mainPort->show();
        m_mainPort->setNormalState();
        m_state.TrayOptimize = QStringLiteral("1");
        if (m_requests->commandLineRun(mb))
            return;
        disconnect(collect->rows);
        disconnect(collect->end);
        // No run: nothing will put the window back.
        m_state.TrayOptimize = QStringLiteral("0");
        m_mainPort->minimise();
        m_mainPort->hideToTray();
        done({m_language.LineText(OptimizeEngine::NothingToFreeLine)}, false);
    });
}

void TavlinApp::showShortcutState() {
    const QString text = m_runShortcut->stateText();
    m_mainCaptions.setCaption(QStringLiteral("lblHotkeyState"), text);
    if (m_main)
        m_main->setCaption(QStringLiteral("lblHotkeyState"), text);
}

void TavlinApp::restoreMainWindow() {
    m_mainPort->setNormalState();
    m_mainPort->show();
}

void TavlinApp::saveOptions() {
    Options_Save(m_state.settings(), m_state.preferences(), m_language, m_messages,
                 QDir::currentPath(),
                 [](bool enabled) { return Autostart::forThisProgram().apply(enabled); });
}

void TavlinApp::openLanguageChooser() {
    if (m_languageWindow) {
        m_languageWindow->raise();
        m_languageWindow->activateWindow();
        return;
    }
    m_languageWindow = new LanguageWindow({m_state, m_language, m_messages, m_process, m_tray,
                                           *m_mainPort, [this] { applyLanguage(); }});
    m_languageWindow->open();
}

LanguageWindow* TavlinApp::languageWindow() const {
    return m_languageWindow;
}

AboutWindow* TavlinApp::aboutWindow() const {
    return m_aboutWindow;
}

void TavlinApp::openAbout() {
    if (m_aboutWindow) {
        m_aboutWindow->raise();
        m_aboutWindow->activateWindow();
        return;
    }
    m_aboutWindow = new AboutWindow(m_language, *m_mainPort, m_messages, m_updateFolder);
    m_aboutWindow->open();
}

} // namespace tavlin
