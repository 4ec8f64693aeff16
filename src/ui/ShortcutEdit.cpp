#include "ShortcutEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tavlin {

ShortcutEdit::ShortcutEdit(QWidget* parent) : QKeySequenceEdit(parent) {
    // The editor inside passes its focus to the field, which takes the keys: Tab stops at the
    // field once, not at the editor as well.
    installEventFilter(this);
    // (A focus policy set on a widget with a focus proxy goes to the proxy.)
    for (QLineEdit* editor : findChildren<QLineEdit*>()) {
        QWidget* proxy = editor->focusProxy();
        editor->setFocusProxy(nullptr);
        editor->setFocusPolicy(Qt::NoFocus);
        editor->setFocusProxy(proxy);
    }
    setFocusPolicy(Qt::StrongFocus);
    // Qt 6.4 records up to four chords, one a second; a global shortcut is one.
    connect(this, &QKeySequenceEdit::editingFinished, this, [this] {
        if (keySequence().count() > 1)
            setKeySequence(QKeySequence(keySequence()[0]));
    });
}

void ShortcutEdit::showSequence(const QKeySequence& sequence) {
    m_held = sequence.count() > 1 ? QKeySequence(sequence[0]) : sequence;
    if (keySequence() != m_held)
        setKeySequence(m_held);
}

void ShortcutEdit::finish() {
    // setKeySequence() ends a recording in progress without a signal of its own.
    emit editingFinished();
}

bool ShortcutEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QKeySequenceEdit::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const bool tab = (key->key() == Qt::Key_Tab && plain) ||
                     (key->key() == Qt::Key_Backtab &&
                      (modifiers == Qt::ShiftModifier || modifiers == Qt::NoModifier));
    const bool clear = plain && (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete);
    const bool back = plain && key->key() == Qt::Key_Escape;
    if (!tab && !clear && !back)
        return QKeySequenceEdit::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Ours, not a shortcut of the window's.
        event->accept();
        return true;
    }
    if (tab) {
        focusNextPrevChild(key->key() == Qt::Key_Tab);
    } else {
        setKeySequence(clear ? QKeySequence() : m_held);
        finish();
    }
    return true;
}

} // namespace tavlin
