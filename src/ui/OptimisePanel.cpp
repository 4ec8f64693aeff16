#include "OptimisePanel.h"

#include "FieldBinding.h"
#include "NamedControls.h"
#include "RunPanel.h"
#include "Shape.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace tavlin {

namespace {

/// Top of the last run's figures, in logical pixels of the panel: far below its own area and
/// below the window's client area, so they are kept but never seen.
constexpr int LastRunFiguresTop = 1000;

} // namespace

OptimisePanel::OptimisePanel(AppState& state, RunPanel& runPanel, QWidget* parent)
    : QWidget(parent), m_runPanel(runPanel) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    m_txtMB = numberField(QStringLiteral("txtMB"), TxtMBLength, this, 56);
    m_cbFree = new QPushButton(QStringLiteral("&Go!"), this);
    m_cbFree->setObjectName(QStringLiteral("cbFree"));

    auto* line = new Shape(Shape::Kind::Rectangle, QColor(160, 160, 160), this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFixedWidth(1);

    auto* freeNow =
        namedLabel(QStringLiteral("lbl_FreeNow"), QStringLiteral("Optimizar ahora:"), this);
    m_combo1 = new QComboBox(this);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setEditable(false);
    m_combo1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_combo1->setMinimumContentsLength(5);
    freeNow->setBuddy(m_combo1);

    // Two ways to ask for a run, side by side: a typed size, and a size from the list.
    grid->addWidget(m_txtMB, 0, 0);
    // The unit beside the size field is its label, and names it for assistive tools.
    auto* unit = namedLabel(QStringLiteral("Label2"), QStringLiteral("MB"), this);
    unit->setBuddy(m_txtMB);
    grid->addWidget(unit, 0, 1);
    grid->addWidget(m_cbFree, 1, 0, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    grid->addWidget(line, 0, 3, 2, 1, Qt::AlignHCenter);
    grid->setColumnMinimumWidth(3, 17);
    grid->addWidget(freeNow, 0, 4, 1, 2);
    grid->addWidget(m_combo1, 1, 4);
    grid->addWidget(namedLabel(QStringLiteral("Label13"), QStringLiteral("MB"), this), 1, 5);
    grid->setColumnStretch(6, 1);

    m_lblCantFree = namedLabel(QStringLiteral("lblCantFree"), QStringLiteral("-"), this);
    setGreyText(m_lblCantFree);
    m_lblCantFree->hide();
    keepPlaceWhenHidden(m_lblCantFree);
    grid->addWidget(m_lblCantFree, 2, 0, 1, 7);

    m_progressBar1 = new QProgressBar(this);
    m_progressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar1->setTextVisible(false);
    m_progressBar1->setFixedHeight(12);
    m_progressBar1->hide();
    keepPlaceWhenHidden(m_progressBar1);
    grid->addWidget(m_progressBar1, 3, 0, 1, 7);

    buildLastRunFigures();

    bindTextField(*m_txtMB, TxtMBLength, state, AppState::Field::TxtMB);
    connect(&m_runPanel, &RunPanel::changed, this, &OptimisePanel::showRunPanel);
    connect(&m_runPanel, &RunPanel::progressValueChanged, this, &OptimisePanel::showProgressValue);
    showRunPanel();

    connect(m_cbFree, &QPushButton::clicked, this, &OptimisePanel::goClicked);
    // Enter in the size field asks for the run as Go does.
    connect(m_txtMB, &QLineEdit::returnPressed, this, &OptimisePanel::goClicked);
    // Only a pick by the user runs a request; showing the run panel's selection does not.
    connect(m_combo1, &QComboBox::activated, this, &OptimisePanel::sizeChosen);
}

void OptimisePanel::buildLastRunFigures() {
    const struct {
        const char* caption;
        const char* name;
        QLabel** value;
    } fields[3] = {{"Pages =", "lblPages", &m_lblPages},
                   {"Bytes at address", "lblBytesToFree", &m_lblBytesToFree},
                   {"Memory Allocated:", "lblBaseAddr", &m_lblBaseAddr}};
    for (int i = 0; i < 3; ++i) {
        const int top = LastRunFiguresTop + 20 * i;
        auto* caption = namedLabel(QString::fromLatin1(fields[i].name) + QStringLiteral("Caption"),
                                   QString::fromLatin1(fields[i].caption), this);
        caption->setGeometry(4, top, 160, 18);
        auto* value = namedLabel(QString::fromLatin1(fields[i].name), QString(), this);
        value->setGeometry(166, top, 184, 18);
        *fields[i].value = value;
    }
}

void OptimisePanel::showRunPanel() {
    m_lblCantFree->setText(m_runPanel.lblCantFree());
    m_lblCantFree->setVisible(m_runPanel.lblCantFreeVisible());
    m_lblPages->setText(m_runPanel.lblPages());
    m_lblBytesToFree->setText(m_runPanel.lblBytesToFree());
    m_lblBaseAddr->setText(m_runPanel.lblBaseAddr());
    // The range first: a progress bar ignores a value outside its range.
    m_progressBar1->setRange(0, m_runPanel.progressMax());
    m_progressBar1->setValue(m_runPanel.progressValue());
    m_progressBar1->setVisible(m_runPanel.progressVisible());

    QStringList shown;
    for (int i = 0; i < m_combo1->count(); ++i)
        shown.append(m_combo1->itemText(i));
    if (shown != m_runPanel.Combo1()) {
        m_combo1->clear();
        m_combo1->addItems(m_runPanel.Combo1());
    }
    // Filling an empty list selects its first entry; the list shows the run panel's selection,
    // which is none (a blank field) until a pick.
    m_combo1->setCurrentIndex(m_runPanel.Combo1Index());
}

void OptimisePanel::showProgressValue(int value) {
    // QProgressBar repaints at once when the value it shows changes, which a run that does
    // not return to the event loop needs.
    m_progressBar1->setValue(value);
}

} // namespace tavlin
