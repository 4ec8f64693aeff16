#pragma once

#include "Ports.h"

class QWidget;

namespace tavlin {

/// Message boxes with the program's title and an OK button.
class QtMessageBoxes final : public MessageBoxes {
public:
    void show(MessageIcon icon, const QString& text) override;
};

/// Ends the process at once, without running any window's closing steps.
class ImmediateExit final : public ProcessControl {
public:
    [[noreturn]] void endNow() override;
};

/// The main window port over a real widget. The memory work of a run goes to a thread of its
/// own (WorkThread) while the GUI thread keeps the window alive.
class WidgetWindowPort final : public MainWindowPort {
public:
    /// How long a run waits for a window just shown to come on screen, in milliseconds.
    static constexpr int ExposeWaitMs = 2000;
    /// How often the progress is shown while the work runs, in milliseconds.
    static constexpr int ProgressIntervalMs = 33;

    explicit WidgetWindowPort(QWidget& window) : m_window(window) {}
    void show() override;
    void hide() override;
    void setNormalState() override;
    void minimise() override;
    bool isShown() const override;
    void setBusyPointer(bool busy) override;
    void repaintNow() override;
    void workWhileAlive(const std::function<void()>& work,
                        const std::function<void()>& poll) override;

private:
    QWidget& m_window;
};

} // namespace tavlin
