#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace tavlin::test {

/// What a window's design allows that the general layout rules would call a fault. Controls
/// are named by their object names.
struct LayoutRules {
    /// The design's client size: the window is never smaller. Empty for no minimum.
    QSize minimumSize;
    /// Controls that lie in front of others by design (an overlay panel, a button in front of
    /// another at the same place): whatever such a control covers whole is not seen, and is not
    /// checked.
    QStringList overlays;
    /// Controls that others lie on by design (background bands): overlapping them is no fault.
    QStringList backgrounds;
    /// Containers whose children lie over one another by design (a drawing with guide lines);
    /// their children are still checked for leaving the container and for clipped text.
    QStringList drawings;
};

/// The faults a person would see in `window` as it is shown now, one line each: a control that
/// leaves its parent's rectangle, two sibling controls that overlap, a label's or button's
/// text or a picture that does not fit the control's contents (a word-wrapped label: its height
/// for its width), a group box or a field narrower than its contents, and a window smaller
/// than its design. Hidden controls, controls wholly outside the window (the design keeps some
/// there) and controls covered by an overlay are not seen; the parts inside Qt's composite
/// widgets (scroll areas, combo boxes, fields) are theirs and are not looked into.
QStringList layoutProblems(QWidget* window, const LayoutRules& rules = {});

/// Sets the application's font, the desktop's interface font, to `points` of the family it
/// had when first called.
void setApplicationPointSize(qreal points);

/// The folder names under the source tree's `lang`, in alphabetical order: the shipped
/// languages, each with its language file <name>/<name>.drv.
QStringList shippedLanguages();
/// The language file of the shipped language `name`.
QString shippedLanguageFile(const QString& name);

} // namespace tavlin::test
