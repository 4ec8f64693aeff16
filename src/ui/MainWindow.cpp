#include "MainWindow.h"

#include "ActivityLog.h"
#include "CaptionText.h"
#include "LanguageTable.h"
#include "LevelWatcher.h"
#include "MemorySampler.h"
#include "RunPanel.h"
#include "Shape.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace tavlin {

namespace {

constexpr int LogHiddenTipLine = 34;
constexpr int LogShownTipLine = 35;

} // namespace

MainWindow::MainWindow(AppState& state, MemorySampler& sampler, LevelWatcher& watcher,
                       ActivityLog& log, LanguageTable& language, RunPanel& runPanel,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_state(state), m_sampler(sampler), m_watcher(watcher), m_log(log), m_language(language),
      m_runPanel(runPanel) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Tavlin - (free your memory)"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/assets/tavlin-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/assets/tavlin-32.png"), QSize(32, 32));
    setWindowIcon(icon);
    setFixedSize(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    buildControls();
    connectState();

    connect(m_coolButton[0], &QToolButton::clicked, this, &MainWindow::CoolButton1_Click);
    connect(m_coolButton[1], &QToolButton::clicked, this, &MainWindow::CoolButton2_Click);
    connect(m_coolButton[2], &QToolButton::clicked, this, &MainWindow::CoolButton3_Click);
    connect(m_coolButton[3], &QToolButton::clicked, this, &MainWindow::CoolButton4_Click);
    connect(m_command1, &QPushButton::clicked, this, &MainWindow::closeRequested);
    connect(m_cbFree, &QPushButton::clicked, this, &MainWindow::goClicked);
    // Only a pick by the user runs a request; filling the list does not.
    connect(m_combo1, &QComboBox::activated, this, &MainWindow::sizeChosen);
    connect(m_command2, &QPushButton::clicked, this, &MainWindow::saveClicked);
    connect(m_command4, &QPushButton::clicked, this, &MainWindow::Command4_Click);
}

MainWindow::~MainWindow() = default;

// --- Captions -------------------------------------------------------------------------------

void MainWindow::setCaption(const QString& control, const QString& text) {
    setControlCaption(*this, control, text);
}

void MainWindow::setToolTip(const QString& control, const QString& text) {
    setControlToolTip(*this, control, text);
}

// --- The window's own handlers --------------------------------------------------------------

void MainWindow::CoolButton1_Click() {
    m_frame1->show();
    m_frame2->show();
    m_frame3->hide();
    m_frameLog->hide();
    m_marker[0]->show();
    m_marker[1]->hide();
}

void MainWindow::CoolButton2_Click() {
    m_frame3->show();
    m_frame1->hide();
    m_frame2->hide();
    m_frameLog->hide();
    m_marker[1]->show();
    m_marker[0]->hide();
}

void MainWindow::CoolButton3_Click() {
    hide();
    emit languageRequested();
}

void MainWindow::CoolButton4_Click() {
    // isHidden, not isVisible: the window itself may be hidden while the overlay is open.
    if (!m_frameLog->isHidden()) {
        m_frameLog->hide();
        m_coolButton[3]->setToolTip(m_language.LineText(LogHiddenTipLine));
        m_marker[3]->hide();
    } else {
        m_frameLog->show();
        m_frameLog->raise();
        m_coolButton[3]->setToolTip(m_language.LineText(LogShownTipLine));
        m_marker[3]->show();
    }
}

void MainWindow::Image2_Click() {
    hide();
    emit aboutRequested();
}

void MainWindow::Command4_Click() {
    m_log.clearAndWriteHeader();
}

void MainWindow::lst_Log_MouseMove(double y) {
    const int top = qMax(0, m_lstLog->indexAt(QPoint(0, 0)).row());
    int itemHeight = m_lstLog->sizeHintForRow(top);
    if (itemHeight <= 0) // no entries: any row height finds no entry
        itemHeight = m_lstLog->fontMetrics().height();
    if (const auto tip = m_hover.pointerMoved(top, y, itemHeight, m_log.entries()))
        m_lstLog->setToolTip(*tip);
}

// --- Window events --------------------------------------------------------------------------

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The program lives in the tray: a minimised window leaves the task bar at once.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        emit toTrayRequested();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The title-bar close only puts the window away; the close button ends the program.
    event->ignore();
    emit toTrayRequested();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // A window that starts minimised (no tray to hide into) is placed by the window manager:
    // moving it would bring it out of the task bar (on X11 a move restores the window).
    if (isMinimized())
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_image2 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            m_image2->rect().contains(mouse->position().toPoint())) {
            Image2_Click();
            return true;
        }
    } else if (watched == m_lstLog->viewport() && event->type() == QEvent::MouseMove) {
        lst_Log_MouseMove(static_cast<QMouseEvent*>(event)->position().y());
    }
    return QWidget::eventFilter(watched, event);
}

// --- Showing the state of the other parts ---------------------------------------------------

void MainWindow::showText(QLineEdit* edit, int typedLength, const QString& text) {
    if (edit->text() == text)
        return;
    // A text longer than the user may type is shown whole rather than cut.
    edit->setMaxLength(qMax(typedLength, static_cast<int>(text.size())));
    edit->setText(text);
}

void MainWindow::connectField(QLineEdit* edit, int typedLength,
                              void (AppState::*setter)(const QString&), AppState::Field field) {
    connect(edit, &QLineEdit::textEdited, this, [this, edit, typedLength, setter, field] {
        // Typing may shorten a long text the program set, never lengthen one past the limit.
        edit->setMaxLength(qMax(typedLength, static_cast<int>(edit->text().size())));
        (m_state.*setter)(edit->text());
        showField(field);
    });
}

void MainWindow::connectCheck(QCheckBox* box, void (AppState::*setter)(int),
                              AppState::Field field) {
    connect(box, &QCheckBox::clicked, this, [this, setter, field](bool checked) {
        (m_state.*setter)(checked ? 1 : 0);
        showField(field);
    });
}

void MainWindow::connectState() {
    connectField(m_txtLevel1, LevelLength, &AppState::setTxt_Level1, AppState::Field::Level1);
    connectField(m_txtLevel3, LevelLength, &AppState::setTxt_Level3, AppState::Field::Level3);
    connectField(m_text1, Text1Length, &AppState::setText1, AppState::Field::Text1);
    connectField(m_txtMB, TxtMBLength, &AppState::setTxtMB, AppState::Field::TxtMB);
    connectCheck(m_check[0], &AppState::setCheck1, AppState::Field::Check1);
    connectCheck(m_check[1], &AppState::setCheck2, AppState::Field::Check2);
    connectCheck(m_check[2], &AppState::setCheck3, AppState::Field::Check3);
    connect(&m_state, &AppState::fieldChanged, this, &MainWindow::showField);
    for (const auto field :
         {AppState::Field::Level1, AppState::Field::Level3, AppState::Field::Check1,
          AppState::Field::Text1, AppState::Field::Check2, AppState::Field::Check3,
          AppState::Field::TxtMB})
        showField(field);

    connect(&m_sampler, &MemorySampler::rowChanged, this, &MainWindow::showRow);
    for (int row = 0; row < MemorySampler::RowCount; ++row)
        showRow(row);
    findChild<QLineEdit*>(QStringLiteral("txtRefresh"))->setText(m_sampler.txtRefresh());

    connect(&m_watcher, &LevelWatcher::freePercentChanged, m_progressBar2, &QProgressBar::setValue);
    m_progressBar2->setValue(m_watcher.ProgressBar2());

    connect(&m_runPanel, &RunPanel::changed, this, &MainWindow::showRunPanel);
    connect(&m_runPanel, &RunPanel::progressValueChanged, this, &MainWindow::showProgressValue);
    showRunPanel();

    m_lstLog->setModel(&m_log);
}

void MainWindow::showField(AppState::Field field) {
    const auto showCheck = [](QCheckBox* box, int state) {
        // 2 is the greyed state; the user's clicks only ever check or clear.
        box->setTristate(state == 2);
        box->setCheckState(state == 2   ? Qt::PartiallyChecked
                           : state == 1 ? Qt::Checked
                                        : Qt::Unchecked);
    };
    switch (field) {
    case AppState::Field::Level1:
        showText(m_txtLevel1, LevelLength, m_state.txt_Level1());
        break;
    case AppState::Field::Level3:
        showText(m_txtLevel3, LevelLength, m_state.txt_Level3());
        break;
    case AppState::Field::Text1:
        showText(m_text1, Text1Length, m_state.Text1());
        break;
    case AppState::Field::TxtMB:
        showText(m_txtMB, TxtMBLength, m_state.txtMB());
        break;
    case AppState::Field::Check1:
        showCheck(m_check[0], m_state.Check1());
        break;
    case AppState::Field::Check2:
        showCheck(m_check[1], m_state.Check2());
        break;
    case AppState::Field::Check3:
        showCheck(m_check[2], m_state.Check3());
        break;
    }
}

void MainWindow::showRow(int row) {
    m_memStat.at(row)->setText(m_sampler.row(row));
    if (row == 7)
        m_caption.at(7)->setText(m_sampler.granularityCaption());
}

void MainWindow::showRunPanel() {
    m_lblCantFree->setText(m_runPanel.lblCantFree);
    m_lblCantFree->setVisible(m_runPanel.lblCantFreeVisible);
    m_lblPages->setText(m_runPanel.lblPages);
    m_lblBytesToFree->setText(m_runPanel.lblBytesToFree);
    m_lblBaseAddr->setText(m_runPanel.lblBaseAddr);
    // The range first: a progress bar ignores a value outside its range.
    m_progressBar1->setRange(0, m_runPanel.progressMax);
    m_progressBar1->setValue(m_runPanel.progressValue());
    m_progressBar1->setVisible(m_runPanel.progressVisible);

    QStringList shown;
    for (int i = 0; i < m_combo1->count(); ++i)
        shown.append(m_combo1->itemText(i));
    if (shown != m_runPanel.Combo1) {
        m_combo1->clear();
        m_combo1->addItems(m_runPanel.Combo1);
    }
}

void MainWindow::showProgressValue(int value) {
    // QProgressBar repaints at once when the value it shows changes, which a run that does
    // not return to the event loop needs.
    m_progressBar1->setValue(value);
}

} // namespace tavlin
