/*
 * Builds the tray icon's context menu and turns each choice into a signal. The default item emits
 * viewRequested and the close item emits closeRequested. The submenu holds one item per quick
 * size, each emitting quickSizeRequested with its index. The cancel item has no handler, so
 * choosing it only closes the menu. setFreeRamCaption retitles the submenu later.
 */
#include "TrayMenu.h"

#include "OptimizeRequests.h"

namespace tavlin {

TrayMenu::TrayMenu(QWidget* parent) : QMenu(QStringLiteral("Tavlin"), parent) {
    setObjectName(QStringLiteral("Tavlin_Main"));

    QAction* view = addAction(QStringLiteral("Visualizar ventana principal"));
    view->setObjectName(QStringLiteral("Tavlin_View"));
    setDefaultAction(view); // shown bold
    connect(view, &QAction::triggered, this, &TrayMenu::viewRequested);

    m_freeRam = new QMenu(QStringLiteral("Optimizar ahora..."), this);
    m_freeRam->setObjectName(QStringLiteral("Tavlin_FreeRAM"));
    // addMenu returns the submenu's own action, which gets the same object name as the submenu.
    addMenu(m_freeRam)->setObjectName(QStringLiteral("Tavlin_FreeRAM"));
    // An item asks for its entry (position) in the size list, never for its caption's size.
    for (int entry = 0; entry < OptimizeRequests::QuickSizeCount; ++entry) {
        const int size = OptimizeRequests::QuickSizesMB.at(entry);
        QAction* item = m_freeRam->addAction(QStringLiteral("%1 Mb").arg(size));
        item->setObjectName(QStringLiteral("Free_%1").arg(size));
        // entry is captured by value, so each item keeps its own index: the first item emits
        // quickSizeRequested(0).
        connect(item, &QAction::triggered, this, [this, entry] { emit quickSizeRequested(entry); });
    }

    addSeparator()->setObjectName(QStringLiteral("blank1"));
    // Choosing it only closes the menu.
    addAction(QStringLiteral("Ca&ncelar"))->setObjectName(QStringLiteral("Tavlin_Blank"));
    addSeparator()->setObjectName(QStringLiteral("blank2"));
    QAction* close = addAction(QStringLiteral("&Cerrar"));
    close->setObjectName(QStringLiteral("Tavlin_Close"));
    connect(close, &QAction::triggered, this, &TrayMenu::closeRequested);
}

// Only the submenu's title changes; its items keep their "N Mb" captions.
void TrayMenu::setFreeRamCaption(const QString& caption) {
    m_freeRam->setTitle(caption);
}

} // namespace tavlin
