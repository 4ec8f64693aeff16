#pragma once

#include <QMenu>

namespace tavlin {

/// The tray popup menu `Tavlin_Main`: show the main window (the bold default item), a
/// submenu of quick optimisation sizes (OptimizeRequests::QuickSizesMB), cancel and close. Only
/// the submenu's title is in the user's language; the other captions are the same in every
/// language. It is the tray icon's context menu (TrayIcon::setContextMenu), so the tray opens
/// it: Qt on a right click on an XEmbed tray, a StatusNotifierItem host from the menu Qt
/// exports over DBusMenu.
class TrayMenu : public QMenu {
    Q_OBJECT
public:
    explicit TrayMenu(QWidget* parent = nullptr);

    /// The title of the optimise-now submenu `Tavlin_FreeRAM`, which the main window's
    /// caption binding sets.
    void setFreeRamCaption(const QString& caption);
    QMenu* freeRamMenu() const { return m_freeRam; }

signals:
    /// Tavlin_View: normal state, then show the main window.
    void viewRequested();
    /// A quick size item: `entry` is its position in the submenu, 0 for "8 Mb".
    void quickSizeRequested(int entry);
    /// Tavlin_Close: remove the tray icon, then end the program.
    void closeRequested();

private:
    QMenu* m_freeRam = nullptr;
};

} // namespace tavlin
