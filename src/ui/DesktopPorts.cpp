#include "DesktopPorts.h"

#include "Version.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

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
