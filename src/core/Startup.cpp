#include "Startup.h"

namespace tavlin {

Startup::Startup(Platform& platform, MainWindowPort& mainWindow, MessageBoxes& messages,
                 ProcessControl& process, Hooks hooks)
    : m_platform(platform), m_mainWindow(mainWindow), m_messages(messages), m_process(process),
      m_hooks(std::move(hooks)) {}

void Startup::OSVersion() {
    m_platform.os->prepareDesktop();
}

void Startup::ensureMainLoaded() {
    if (m_mainLoaded)
        return;
    m_mainLoaded = true;
    for (const auto& step : m_hooks.mainLoad)
        call(step);
}

void Startup::run() {
    OSVersion();

    if (!m_platform.instance->tryAcquire()) {
        // The refusal is a line of the language table, which the main window's load reads.
        ensureMainLoaded();
        const QString text = m_hooks.alreadyRunningText ? m_hooks.alreadyRunningText() : QString();
        m_messages.show(MessageIcon::Error, text);
        call(m_hooks.beforeRefusalEnd);
        m_process.endNow();
    }

    ensureMainLoaded();
    call(m_hooks.loadOptions);
    // Automatic runs obey the saved options from the first sample on: the load judged the
    // first sample before they were read, so the watcher asked for no run until now.
    call(m_hooks.startAutomaticRuns);

    if (m_hooks.startMinimised && m_hooks.startMinimised())
        m_mainWindow.hideToTray();
    else
        m_mainWindow.show();

    if (m_hooks.firstRunMarkerExists && m_hooks.firstRunMarkerExists()) {
        m_mainWindow.hide();
        call(m_hooks.showLanguageChooser);
    }
    // The start-up window is never shown, so hiding it is nothing to do here.
}

} // namespace tavlin
