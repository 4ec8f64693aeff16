#pragma once

#include <QKeySequenceEdit>

namespace tavlin {

/// The field of a global shortcut: one key chord, typed as it is pressed. Unlike a plain
/// QKeySequenceEdit it lets the keyboard leave: Tab and Shift+Tab move the focus on rather than
/// being taken as the shortcut; Backspace and Delete clear the field (no shortcut); Escape
/// gives the field back the shortcut it had. A sequence of several chords is clipped to its
/// first. editingFinished() follows each of these ends of an edit.
class ShortcutEdit : public QKeySequenceEdit {
    Q_OBJECT
public:
    explicit ShortcutEdit(QWidget* parent = nullptr);

    /// Shows `sequence` (clipped to its first chord) as the shortcut the field holds; Escape
    /// comes back to it.
    void showSequence(const QKeySequence& sequence);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();

    QKeySequence m_held;
};

} // namespace tavlin
