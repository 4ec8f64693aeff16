/*
 * Checks a shown window for faults a person would see, and provides helpers that set the
 * application font and list the language folders in the source tree. layoutProblems first refuses
 * a hidden window, then settles queued layout requests and compares the window with its design
 * size before handing off to checkChildren. checkChildren walks the widget tree depth first. At
 * each level it keeps only the visible, uncovered children inside the window, reports any that
 * leave their parent, runs checkControl on each and descends into every non-composite one. It then
 * tests the kept siblings pairwise for overlap. Every check appends lines to one shared
 * QStringList, so the result follows tree order.
 */
#include "LayoutCheck.h"

#include "TestSupport.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBoundaryFinder>
#include <QTextDocumentFragment>
#include <QToolButton>

namespace tavlin::test {

namespace {

/// Widgets whose child widgets are their own inner parts, not controls of the window.
bool isComposite(const QWidget* widget) {
    // checkChildren does not descend into these widgets, so the viewports, editors and arrows they
    // own are never checked as controls. QAbstractButton covers push, check, radio and tool
    // buttons.
    return qobject_cast<const QAbstractScrollArea*>(widget) ||
           qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QLabel*>(widget) || qobject_cast<const QProgressBar*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget);
}

/// The control's name in a message: its object name, or its class and its parent's name.
QString nameOf(const QWidget* widget) {
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    // An unnamed label inside a widget named "Panel" gives "QLabel in Panel". The recursion stops
    // at a window or at a widget with no parent.
    const QString kind = QString::fromLatin1(widget->metaObject()->className());
    if (const QWidget* parent = widget->parentWidget(); parent && !widget->isWindow())
        return kind + QStringLiteral(" in ") + nameOf(parent);
    return kind;
}

QString sizeText(const QSize& size) {
    // QSize(142, 18) gives "142x18".
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

bool fits(const QSize& need, const QSize& room) {
    // Width and height are tested separately. Callers that pass 0 for both heights therefore
    // compare widths only.
    return need.width() <= room.width() && need.height() <= room.height();
}

void noteMisfit(QStringList& problems, const QWidget* widget, const char* what, const QSize& need,
                const QSize& room) {
    // A failed check gives a line such as "Label12: text needs 150x18, has 142x18"; a fitting one
    // adds nothing.
    if (!fits(need, room))
        problems << QStringLiteral("%1: %2 needs %3, has %4")
                        .arg(nameOf(widget), QLatin1String(what), sizeText(need), sizeText(room));
}

/// Whether a sibling in front of `widget` (later among its parent's children) is an overlay
/// that covers it whole.
bool covered(const QWidget* widget, const LayoutRules& rules) {
    // Requires a parent widget, which holds because checkChildren only asks about a parent's
    // children. Qt paints later siblings in the children list over earlier ones, so only later
    // siblings can cover this one.
    const QObjectList& siblings = widget->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
        const auto* sibling = qobject_cast<const QWidget*>(siblings.at(i));
        if (sibling && !sibling->isWindow() && sibling->isVisible() &&
            rules.overlays.contains(sibling->objectName()) &&
            sibling->geometry().contains(widget->geometry()))
            return true;
    }
    return false;
}

void checkLabel(const QLabel* label, QStringList& problems) {
    const int margin = label->margin();
    // The text or picture area is the contents rectangle shrunk by the margin on all four sides.
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // A picture label's text is ignored. A scaled picture always fits, so only an unscaled one is
    // measured.
    if (!label->pixmap().isNull()) {
        if (!label->hasScaledContents())
            noteMisfit(problems, label, "picture", label->pixmap().deviceIndependentSize().toSize(),
                       room.size());
        return;
    }
    QString text = label->text();
    if (text.isEmpty())
        return;
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich)
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    const QFontMetrics metrics = label->fontMetrics();
    int indent = label->indent();
    // A negative indent is resolved the way QLabel resolves it: half the width of "x" when there
    // is a frame, otherwise 0.
    if (indent < 0)
        indent = label->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    room.setWidth(room.width() - indent);
    if (label->wordWrap()) {
        // The label's own width is compared with itself, so only the height can fail. For example,
        // a label 20 high whose text needs 34 at its width is reported.
        noteMisfit(problems, label, "wrapped text",
                   QSize(label->width(), label->heightForWidth(label->width())), label->size());
        // Lines break only where the text allows (spaces, after "/" or "-"): a piece between
        // two such places that is longer than the label sticks out sideways.
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        // Each piece runs up to the next line-break opportunity and is trimmed so that the
        // surrounding spaces do not count. Height 0 on both sides compares widths only.
        for (qsizetype start = 0; start < text.size();) {
            const qsizetype end = breaks.toNextBoundary();
            // The finder returns -1 once no boundary is left.
            if (end < 0)
                break;
            const QString piece = text.mid(start, end - start).trimmed();
            noteMisfit(problems, label, "unbreakable piece",
                       QSize(metrics.horizontalAdvance(piece), 0), QSize(room.width(), 0));
            start = end;
        }
        return;
    }
    // A label with a buddy shows its "&" as an access key; others show every character.
    const int flags = (label->buddy() && !rich ? Qt::TextShowMnemonic : 0) | Qt::TextExpandTabs;
    // With TextShowMnemonic, the "&" is measured as not drawn; TextExpandTabs measures tabs at
    // their expanded width.
    noteMisfit(problems, label, "text", metrics.size(flags, text), room.size());
}

void checkButton(const QAbstractButton* button, QStringList& problems) {
    const QString text = button->text();
    if (text.isEmpty())
        return;
    // The text is measured as a button draws it, with "&" taken as an access key.
    QSize need = button->fontMetrics().size(Qt::TextShowMnemonic, text);
    // The option is filled as the button's own painting would fill it, so the style returns the
    // same contents rectangle the text is drawn into.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QRect room;
    // The style draws the text inside the contents rectangle of the button's kind.
    if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (!option.icon.isNull())
            need.rwidth() += option.iconSize.width() + 4;
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    } else if (qobject_cast<const QCheckBox*>(button)) {
        room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    } else if (qobject_cast<const QRadioButton*>(button)) {
        room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    } else if (const auto* tool = qobject_cast<const QToolButton*>(button);
               tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
        return; // its text is only a name, never shown
    } else {
        // Any other button kind is measured against its plain contents rectangle.
        room = button->contentsRect();
    }
    noteMisfit(problems, button, "text", need, room.size());
}

void checkControl(const QWidget* widget, QStringList& problems) {
    // Order matters: a label is checked before buttons, and a button before group boxes and
    // fields.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        checkLabel(label, problems);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        checkButton(button, problems);
    else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        noteMisfit(problems, box, "contents", box->minimumSizeHint(), box->size());
    else if (const auto* edit = qobject_cast<const QLineEdit*>(widget);
             edit && edit->maxLength() < 100) {
        // Room for as many digits as the user may type, inside the frame's margins.
        const int digits =
            edit->fontMetrics().horizontalAdvance(QString(edit->maxLength(), QLatin1Char('8')));
        // 8 px is allowed for the frame and its margins; only widths are compared.
        noteMisfit(problems, edit, "digits", QSize(digits + 8, 0), QSize(edit->width(), 0));
    }
}

/// Checks the controls that are seen among `parent`'s children, and their children in turn.
void checkChildren(const QWidget* window, const QWidget* parent, const LayoutRules& rules,
                   QStringList& problems) {
    // The seen list holds the children a person can see, in children order, which is the stacking
    // order used by covered.
    QList<const QWidget*> seen;
    for (const QObject* child : parent->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (!widget || widget->isWindow() || !widget->isVisible())
            continue;
        // The child's rectangle is expressed in window coordinates, so nesting depth does not
        // matter.
        const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
        // A child that is wholly outside the window or covered by an overlay is skipped together
        // with everything inside it.
        if (!window->rect().intersects(inWindow) || covered(widget, rules))
            continue;
        seen.append(widget);
    }
    for (const QWidget* widget : seen) {
        // The child's geometry and the parent's rectangle share the parent's coordinate system
        // with origin 0,0.
        if (!parent->rect().contains(widget->geometry()))
            problems << QStringLiteral("%1: leaves %2 (%3 at %4,%5 in %6)")
                            .arg(nameOf(widget), nameOf(parent), sizeText(widget->size()))
                            .arg(widget->x())
                            .arg(widget->y())
                            .arg(sizeText(parent->size()));
        checkControl(widget, problems);
        if (!isComposite(widget))
            checkChildren(window, widget, rules, problems);
    }
    // For a drawing, only the overlap test is skipped; its children were already checked above.
    if (rules.drawings.contains(parent->objectName()))
        return;
    // Each unordered pair is tested once. A background on either side excuses the overlap.
    for (qsizetype i = 0; i < seen.size(); ++i) {
        if (rules.backgrounds.contains(seen[i]->objectName()))
            continue;
        for (qsizetype j = i + 1; j < seen.size(); ++j)
            if (!rules.backgrounds.contains(seen[j]->objectName()) &&
                seen[i]->geometry().intersects(seen[j]->geometry()))
                problems << nameOf(seen[i]) + QStringLiteral(" overlaps ") + nameOf(seen[j]);
    }
}

} // namespace

QStringList layoutProblems(QWidget* window, const LayoutRules& rules) {
    QStringList problems;
    // A hidden window yields this single line and nothing else.
    if (!window->isVisible())
        return {nameOf(window) + QStringLiteral(": not shown")};
    // Settle whatever layout work is still queued, as the event loop would before painting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The default, invalid QSize means no minimum size is checked.
    if (rules.minimumSize.isValid())
        noteMisfit(problems, window, "design size", rules.minimumSize, window->size());
    checkChildren(window, window, rules, problems);
    return problems;
}

void setApplicationPointSize(qreal points) {
    // The static variable captures the font on the first call only. Later calls keep that family
    // and its other attributes even after setFont has changed the application font.
    static const QFont desktop = QApplication::font();
    QFont font = desktop;
    font.setPointSizeF(points);
    QApplication::setFont(font);
}

QStringList shippedLanguages() {
    const QDir lang(sourceDir() + QStringLiteral("/lang"));
    QStringList names;
    // Folders are sorted by name, with "." and ".." left out. A folder counts only if its
    // <name>.drv file exists.
    for (const QString& name : lang.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo::exists(shippedLanguageFile(name)))
            names.append(name);
    return names;
}

QString shippedLanguageFile(const QString& name) {
    // The name "en" gives "<source>/lang/en/en.drv".
    return QStringLiteral("%1/lang/%2/%2.drv").arg(sourceDir(), name);
}

} // namespace tavlin::test
