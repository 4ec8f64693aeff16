#include "KeyboardAccess.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QShortcut>

namespace tavlin {

void setReadingOrder(QWidget& window, const QStringList& names) {
    QWidget* previous = nullptr;
    for (const QString& name : names) {
        QWidget* control = window.findChild<QWidget*>(name);
        if (!control)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void enterPressesFocusedButton(QWidget& window) {
    // An auto-default button takes Enter while it has the focus; outside a dialog there is no
    // default button that Enter would press instead.
    for (QPushButton* button : window.findChildren<QPushButton*>())
        button->setAutoDefault(true);
}

void escapeClicks(QWidget& window, std::function<QAbstractButton*()> button) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(escape, &QShortcut::activated, &window, [button = std::move(button)] {
        if (QAbstractButton* target = button())
            target->click();
    });
}

} // namespace tavlin
