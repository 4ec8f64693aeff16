#pragma once

#include "Platform.h"
#include "Ports.h"

#include <QString>

#include <array>
#include <functional>

namespace tavlin {

/// The order in which Tavlin comes up. The start-up window's steps prepare the system's
/// desktop, refuse a second instance, load the options, show or hide the main window and open the
/// language chooser on a first run. The main window's load runs once, at its first use.
/// The individual steps belong to other parts of the program and are handed in as hooks;
/// an empty hook is a step that does nothing.
class Startup {
public:
    struct Hooks {
        /// The main window's load, in order: take InitDir, load the language table, bind the
        /// captions, read the granularity, show row 7, first sample, start the sampling
        /// timer, build the size list, clear the log and write its header.
        std::array<std::function<void()>, 9> mainLoad;
        /// "(104) " and the text of the already-running line.
        std::function<QString()> alreadyRunningText;
        /// Reads the options file into the configuration fields.
        std::function<void()> loadOptions;
        /// Lets the level watcher ask for automatic runs, right after the options are read;
        /// a refused second instance never gets there.
        std::function<void()> startAutomaticRuns;
        /// Start minimised, read after the options are loaded.
        std::function<bool()> startMinimised;
        /// True when the first-run marker lies in the current directory.
        std::function<bool()> firstRunMarkerExists;
        /// Opens the language chooser.
        std::function<void()> showLanguageChooser;
        /// Called when a second instance is refused, right before the process ends.
        std::function<void()> beforeRefusalEnd;
    };

    Startup(Platform& platform, MainWindowPort& mainWindow, MessageBoxes& messages,
            ProcessControl& process, Hooks hooks);

    /// The start-up window's load. Returns only in a first instance; a second instance
    /// shows the refusal and ends the process.
    void run();
    /// The main window's load; runs its steps the first time only.
    void ensureMainLoaded();
    bool mainLoaded() const { return m_mainLoaded; }

    /// Lets the system set up what its desktop needs before the first window (the common
    /// controls on Windows XP).
    void OSVersion();

private:
    static void call(const std::function<void()>& step) {
        if (step)
            step();
    }

    Platform& m_platform;
    MainWindowPort& m_mainWindow;
    MessageBoxes& m_messages;
    ProcessControl& m_process;
    Hooks m_hooks;
    bool m_mainLoaded = false;
};

} // namespace tavlin
