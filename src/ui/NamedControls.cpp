#include "NamedControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace tavlin {

namespace {

/// Logical pixels of a number field: room for four digits in the interface font.
constexpr int FieldWidth = 44;

} // namespace

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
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

QLineEdit* numberField(const QString& name, int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setFixedWidth(FieldWidth);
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
