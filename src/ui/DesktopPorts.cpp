#include "DesktopPorts.h"

#include "Version.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace tavlin {

void QtMessageBoxes::show(MessageIcon icon, const QString& text) {
    const QString title = QString::fromLatin1(kProgramTitle);
    switch (icon) {
    case MessageIcon::Information:
        QMessageBox::information(nullptr, title, text);
        break;
    case MessageIcon::Exclamation:
        QMessageBox::warning(nullptr, title, text);
        break;
    case MessageIcon::Error:
        QMessageBox::critical(nullptr, title, text);
        break;
    }
}

void ImmediateExit::endNow() {
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

void WidgetWindowPort::show() {
    m_window.show();
}

void WidgetWindowPort::hide() {
    m_window.hide();
}

void WidgetWindowPort::setNormalState() {
    m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
}

void WidgetWindowPort::minimise() {
    m_window.setWindowState(m_window.windowState() | Qt::WindowMinimized);
}

void WidgetWindowPort::hideToTray() {
    if (m_inTray && m_inTray()) {
        m_window.hide();
        return;
    }
    // Shown minimised: a window that was never shown or was hidden appears in the task bar.
    m_window.setWindowState(m_window.windowState() | Qt::WindowMinimized);
    m_window.show();
}

bool WidgetWindowPort::isShown() const {
    return m_window.isVisible();
}

void WidgetWindowPort::setBusyPointer(bool busy) {
    if (busy)
        m_window.setCursor(Qt::WaitCursor);
    else
        m_window.unsetCursor();
}

void WidgetWindowPort::repaintNow() {
    m_window.repaint();
}

} // namespace tavlin
