#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

namespace tavlin {

/// The tray popup menu `Tavlin_Main`: show the main window (the bold default item), a
/// submenu of quick optimisation sizes (OptimizeRequests::QuickSizesMB), cancel and close. Only the
/// submenu's title is in the user's language; the other captions are the same in every language.
/// The menu also reads the tray icon's mouse events: a double-click shows the main window, a right
/// click (the context request) pops the menu up, a single click does nothing.
class TrayMenu : public QMenu {
    Q_OBJECT
public:
    explicit TrayMenu(QWidget* parent = nullptr);

    /// The title of the optimise-now submenu `Tavlin_FreeRAM`, which the main window's
    /// caption binding sets.
    void setFreeRamCaption(const QString& caption);
    QMenu* freeRamMenu() const { return m_freeRam; }

    /// A mouse event of the tray icon (connect QSystemTrayIcon::activated here).
    void handleActivation(QSystemTrayIcon::ActivationReason reason);

signals:
    /// Tavlin_View or a double-click on the icon: normal state, then show the main window.
    void viewRequested();
    /// A quick size item: `entry` is its position in the submenu, 0 for "8 Mb".
    void quickSizeRequested(int entry);
    /// Tavlin_Close: remove the tray icon, then end the program.
    void closeRequested();

private:
    QMenu* m_freeRam = nullptr;
};

} // namespace tavlin
