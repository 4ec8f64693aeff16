/*
 * Writes captions and tooltips onto a window's controls, found by object name, so that they show a
 * line's characters and not markup. Labels get plain text, with the access-key marker taken out by
 * visibleCaption unless a buddy uses it. Tooltips that Qt would read as rich text are escaped, and
 * toolTipShownText reads them back. showCentred places and shows a top-level window.
 */
#include "CaptionText.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QWidget>

namespace tavlin {

QString visibleCaption(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        // A lone "&" at the very end has no character after it and is kept: "A&" shows "A&",
        // "&Save" shows "Save", "A&&B" shows "A&B".
        if (c == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i; // "&x" shows "x", "&&" shows "&"
            text.append(caption.at(i));
            continue;
        }
        text.append(c);
    }
    return text;
}

QWidget* setControlCaption(QWidget& window, const QString& control, const QString& text) {
    QWidget* widget = window.findChild<QWidget*>(control);
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Language files are passed between users: a line shows its characters, never markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(label->buddy() ? text : visibleCaption(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    }
    return widget;
}

void setControlToolTip(QWidget& window, const QString& control, const QString& text) {
    if (QWidget* widget = window.findChild<QWidget*>(control))
        widget->setToolTip(plainToolTip(text));
}

QString plainToolTip(const QString& text) {
    // The white-space:pre paragraph keeps line breaks and runs of spaces as plain text has them.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}

QString toolTipShownText(const QString& toolTip) {
    return Qt::mightBeRichText(toolTip) ? QTextDocumentFragment::fromHtml(toolTip).toPlainText()
                                        : toolTip;
}

void showCentred(QWidget& window) {
    // Moves the rect's centre onto the free area's centre: a 400×300 window (rect centre 199,149)
    // on a 1920×1040 area lands at 761,371.
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace tavlin
