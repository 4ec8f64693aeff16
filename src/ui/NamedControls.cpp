#include "NamedControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace tavlin {

namespace {

/// A number field as wide as the design makes it, and wider where its digits need more room
/// in the current font.
class NumberField : public QLineEdit {
public:
    NumberField(int designWidth, QWidget* parent) : QLineEdit(parent), m_designWidth(designWidth) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        // QLineEdit's own hint holds room for 17 "x" inside its margins and frame: the same
        // margins around the widest digits the field takes.
        const QSize own = QLineEdit::sizeHint();
        const QFontMetrics fm = fontMetrics();
        const int margins = own.width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
        const int digits = fm.horizontalAdvance(QString(maxLength(), QLatin1Char('8')));
        return QSize(qMax(m_designWidth, digits + qMax(margins, 8)), own.height());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int m_designWidth;
};

} // namespace

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // its captions come from language files
    return label;
}

QLabel* namedPicture(const QString& name, const QString& resource, const QSize& size,
                     QWidget* parent) {
    auto* label = namedLabel(name, QString(), parent);
    label->setPixmap(QPixmap(resource));
    label->setFixedSize(size);
    label->setScaledContents(true);
    return label;
}

QLineEdit* numberField(const QString& name, int maxLength, QWidget* parent, int designWidth) {
    auto* edit = new NumberField(designWidth, parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QGroupBox* namedFrame(const QString& name, const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    return box;
}

void setGreyText(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
    widget->setPalette(palette);
}

void keepPlaceWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace tavlin
