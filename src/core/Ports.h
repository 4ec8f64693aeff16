#pragma once

#include <QString>

namespace tavlin {

/// What the logic asks of the desktop. The widgets implement these; tests record them.

enum class MessageIcon { Information, Exclamation, Error };

/// Modal message boxes with the program's title and an OK button.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    /// Shows the box and returns when the user has closed it.
    virtual void show(MessageIcon icon, const QString& text) = 0;
};

enum class TrayPicture { Red, Yellow, Green };

/// The notification-area icon.
class TrayPort {
public:
    virtual ~TrayPort() = default;
    /// The picture the icon shows, at the latest after the next ShowIcon.
    virtual void IconPicture(TrayPicture picture) = 0;
    /// Shows or refreshes the icon; never adds a second one.
    virtual void ShowIcon() = 0;
    /// Takes the icon out of the tray.
    virtual void RemoveIcon() = 0;
};

/// The desktop's notifications, as the tray icon sends them.
class NotificationPort {
public:
    virtual ~NotificationPort() = default;
    /// Shows `text` under `title` for a while; `warning` marks a run that was turned away.
    virtual void notify(const QString& title, const QString& text, bool warning) = 0;
};

/// The main window as the logic sees it.
class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    /// Puts the window into its normal (not minimised) state.
    virtual void setNormalState() = 0;
    /// Minimises the window; the main window, living in the tray, leaves the screen then.
    virtual void minimise() = 0;
    /// Puts the window away where the user finds it again: hidden while a tray host shows the
    /// icon, otherwise minimised to the task bar (a hidden window could not be brought back).
    virtual void hideToTray() = 0;
    virtual bool isShown() const = 0;
    /// Busy (hourglass) or default mouse pointer over the window.
    virtual void setBusyPointer(bool busy) = 0;
    /// Paints the window at once, before the caller goes on with long work. A window that has
    /// just been shown and is not on screen yet is first waited for, up to about 2 s.
    virtual void repaintNow() = 0;
};

/// A main window that is not there: the command line's runs and the benchmarks run without one.
class NoWindowPort final : public MainWindowPort {
public:
    void show() override {}
    void hide() override {}
    void setNormalState() override {}
    void minimise() override {}
    void hideToTray() override {}
    bool isShown() const override { return false; }
    void setBusyPointer(bool) override {}
    void repaintNow() override {}
};

/// Ends the process at once: no window runs its closing steps and nothing is saved.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    [[noreturn]] virtual void endNow() = 0;
};

} // namespace tavlin
