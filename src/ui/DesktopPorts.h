#pragma once

#include "Ports.h"

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace tavlin {

/// Message boxes with the program's title and an OK button.
class QtMessageBoxes final : public MessageBoxes {
public:
    /// The box that show() runs, not yet shown: the icon's kind, the text as it stands.
    static std::unique_ptr<QMessageBox> create(MessageIcon icon, const QString& text);
    void show(MessageIcon icon, const QString& text) override;
};

/// Ends the process at once, without running any window's closing steps.
class ImmediateExit final : public ProcessControl {
public:
    [[noreturn]] void endNow() override;
};

/// The main window port over a real widget. `inTray` tells whether a tray host shows the
/// icon now; without it the window is never hidden into a tray.
///
/// The window may be built only when it is first to be seen: a program that starts hidden in
/// the tray then never pays for it. Requests that only put a window away or ask about it do
/// not build it; a window built later starts hidden, in its normal state, with no busy pointer.
class WidgetWindowPort final : public MainWindowPort {
public:
    /// Where the port finds its window: `existing` gives it, or null while it is not built;
    /// `build` builds it if need be and gives it.
    struct Window {
        std::function<QWidget*()> existing;
        std::function<QWidget&()> build;
    };

    /// How long a run waits for a window just shown to come on screen, in milliseconds.
    static constexpr int ExposeWaitMs = 2000;

    /// A port over a window that is already built.
    explicit WidgetWindowPort(QWidget& window, std::function<bool()> inTray = {});
    explicit WidgetWindowPort(Window window, std::function<bool()> inTray = {})
        : m_window(std::move(window)), m_inTray(std::move(inTray)) {}
    void show() override;
    void hide() override;
    void setNormalState() override;
    void minimise() override;
    void hideToTray() override;
    bool isShown() const override;
    void setBusyPointer(bool busy) override;
    void repaintNow() override;

private:
    bool inTray() const { return m_inTray && m_inTray(); }

    Window m_window;
    std::function<bool()> m_inTray;
};

} // namespace tavlin
