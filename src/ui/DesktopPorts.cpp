#include "DesktopPorts.h"

#include "TimerHold.h"
#include "Version.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tavlin {

std::unique_ptr<QMessageBox> QtMessageBoxes::create(MessageIcon icon, const QString& text) {
    QMessageBox::Icon kind = QMessageBox::Information;
    switch (icon) {
    case MessageIcon::Information:
        kind = QMessageBox::Information;
        break;
    case MessageIcon::Exclamation:
        kind = QMessageBox::Warning;
        break;
    case MessageIcon::Error:
        kind = QMessageBox::Critical;
        break;
    }
    // No font of its own: the box shows its text in the desktop's font, and its layout gives
    // the text and the button the room they need at any size.
    auto box = std::make_unique<QMessageBox>(kind, QString::fromLatin1(kProgramTitle), text,
                                             QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    return box;
}

void QtMessageBoxes::show(MessageIcon icon, const QString& text) {
    create(icon, text)->exec();
}

void ImmediateExit::endNow() {
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

WidgetWindowPort::WidgetWindowPort(QWidget& window, std::function<bool()> inTray)
    : WidgetWindowPort(
          Window{[&window] { return &window; }, [&window]() -> QWidget& { return window; }},
          std::move(inTray)) {}

void WidgetWindowPort::show() {
    m_window.build().show();
}

void WidgetWindowPort::hide() {
    if (QWidget* window = m_window.existing())
        window->hide();
}

void WidgetWindowPort::setNormalState() {
    if (QWidget* window = m_window.existing())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

void WidgetWindowPort::minimise() {
    // While a tray host shows the icon the main window never stays minimised: minimised, it
    // leaves for the tray at once. Asking the window manager to iconify a window that is
    // withdrawn right after races with it (the answer is asynchronous on X11): a late answer
    // marks the window minimised again after the next show, so that the first double-click on
    // the tray icon fails. So with a tray the window is withdrawn at once, in its normal state,
    // and the window manager is not asked.
    if (inTray()) {
        hide();
        return;
    }
    QWidget& window = m_window.build();
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
}

void WidgetWindowPort::hideToTray() {
    if (inTray()) {
        hide();
        return;
    }
    // Shown minimised: a window that was never shown or was hidden appears in the task bar.
    QWidget& window = m_window.build();
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    window.show();
}

bool WidgetWindowPort::isShown() const {
    const QWidget* window = m_window.existing();
    return window && window->isVisible();
}

void WidgetWindowPort::setBusyPointer(bool busy) {
    QWidget* window = m_window.existing();
    if (!window)
        return;
    if (busy)
        window->setCursor(Qt::WaitCursor);
    else
        window->unsetCursor();
}

void WidgetWindowPort::repaintNow() {
    // Nothing to paint in a window that is not built.
    QWidget* window = m_window.existing();
    if (!window)
        return;
    // A window that has just been shown is on screen only once the window system has mapped
    // and exposed it; what is painted before that is lost, and a run would show a black
    // window until it ends. A minimised window is not waited for: it is not coming.
    const QWindow* handle = window->windowHandle();
    if (handle && window->isVisible() && !window->isMinimized() && !handle->isExposed()) {
        const QDeadlineTimer deadline(ExposeWaitMs);
        // The timer only wakes the wait: each event taken ends one round, and the conditions are
        // asked after every round. Where the window system keeps the queue busy (Windows keeps
        // sending paint messages to a window that is not exposed yet under Wine), a timer's
        // message never comes, since Windows sends it only to an idle queue.
        QTimer wake;
        wake.setInterval(10);
        const TimerHold hold(&wake);
        wake.start();
        while (!handle->isExposed() && window->isVisible() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                            QEventLoop::WaitForMoreEvents);
    }
    window->repaint();
}

} // namespace tavlin
