#include "MainWindow.h"
#include "MainWindowMetrics.h"

#include "CaptionText.h"
#include "ConfigPanel.h"
#include "DetailsPanel.h"
#include "GraphPanel.h"
#include "KeyboardAccess.h"
#include "LanguageTable.h"
#include "LogPanel.h"
#include "NamedControls.h"
#include "OptimisePanel.h"
#include "PictureButton.h"
#include "Shape.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavlin {

using namespace MainWindowMetrics;

namespace {

constexpr int LogHiddenTipLine = 34;
constexpr int LogShownTipLine = 35;

} // namespace

MainWindow::MainWindow(AppState& state, MemorySampler& sampler, LevelWatcher& watcher,
                       HolderWatch& holders, ActivityLog& log, LanguageTable& language,
                       RunPanel& runPanel, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_language(language) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Tavlin - (free your memory)"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/assets/tavlin-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/assets/tavlin-32.png"), QSize(32, 32));
    setWindowIcon(icon);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    buildHeader();
    m_details = new DetailsPanel(sampler, watcher, holders, language);
    auto* optimise = new OptimisePanel(state, runPanel);
    auto* config = new ConfigPanel(state);
    m_graphHost = new QWidget;
    m_graphHost->setObjectName(QStringLiteral("graphHost"));
    auto* logPanel = new LogPanel(log);
    m_frame1 = addFrame(QStringLiteral("Frame1"), QStringLiteral("Detalles memoria"), m_details,
                        QMargins(PanelMargin, 2, PanelMargin, 4));
    m_frame2 = addFrame(QStringLiteral("Frame2"), QStringLiteral("Optimizaci\u00f3n"), optimise,
                        QMargins(PanelMargin, 2, PanelMargin, 4));
    m_frame3 = addFrame(QStringLiteral("Frame3"), QStringLiteral("Configuraci\u00f3n"), config,
                        QMargins(PanelMargin, 4, PanelMargin, 4));
    m_frame4 = addFrame(QStringLiteral("Frame4"), QStringLiteral("Gr\u00e1fico"), m_graphHost,
                        QMargins(PanelMargin, 2, PanelMargin, 6));
    m_frameLog = addFrame(QStringLiteral("Frame_Log"), QStringLiteral(" Log "), logPanel,
                          QMargins(PanelMargin, 4, PanelMargin, 8));
    // The overlay lies over the other panels, so it paints its own white background.
    m_frameLog->setAutoFillBackground(true);
    m_frame3->hide();
    m_frameLog->hide();
    buildFooter();
    applyFonts();
    fitToContents();

    connect(m_coolButton[0], &QToolButton::clicked, this, &MainWindow::CoolButton1_Click);
    connect(m_coolButton[1], &QToolButton::clicked, this, &MainWindow::CoolButton2_Click);
    connect(m_coolButton[2], &QToolButton::clicked, this, &MainWindow::CoolButton3_Click);
    connect(m_coolButton[3], &QToolButton::clicked, this, &MainWindow::CoolButton4_Click);
    connect(m_image2, &QToolButton::clicked, this, &MainWindow::Image2_Click);
    connect(m_command1, &QPushButton::clicked, this, &MainWindow::closeRequested);
    connect(optimise, &OptimisePanel::goClicked, this, &MainWindow::goClicked);
    connect(optimise, &OptimisePanel::sizeChosen, this, &MainWindow::sizeChosen);
    connect(config, &ConfigPanel::saveClicked, this, &MainWindow::saveClicked);

    // Left to right and top to bottom: the About picture in the header, the panel buttons,
    // the panel shown, the close button in the footer.
    setReadingOrder(*this, {QStringLiteral("Image2"),      QStringLiteral("CoolButton1"),
                            QStringLiteral("CoolButton2"), QStringLiteral("CoolButton3"),
                            QStringLiteral("CoolButton4"), QStringLiteral("txtRefresh"),
                            QStringLiteral("txtMB"),       QStringLiteral("cbFree"),
                            QStringLiteral("Combo1"),      QStringLiteral("txt_Level1"),
                            QStringLiteral("txt_Level3"),  QStringLiteral("Check1"),
                            QStringLiteral("Text1"),       QStringLiteral("Check2"),
                            QStringLiteral("Check3"),      QStringLiteral("chkLoadInIcon"),
                            QStringLiteral("chkQuiet"),    QStringLiteral("chkKernelReclaim"),
                            QStringLiteral("txtHotkey"),   QStringLiteral("Command2"),
                            QStringLiteral("lst_Log"),     QStringLiteral("Command4"),
                            QStringLiteral("Command1")});
    enterPressesFocusedButton(*this);
    nameControlsByCaptions();
}

MainWindow::~MainWindow() = default;

// --- Building -------------------------------------------------------------------------------

void MainWindow::followGuard(const GuardWatch& guards) {
    m_details->followGuard(guards);
}

void MainWindow::placeGraph(GraphPanel* graph) {
    auto* layout = new QVBoxLayout(m_graphHost);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(graph);
    nameControlsByCaptions();
}

void MainWindow::buildHeader() {
    const QColor orange = QColor::fromRgb(Orange);
    m_header = new Shape(Shape::Kind::Rectangle, orange, this);
    m_header->setObjectName(QStringLiteral("Shape1"));

    m_image1 = namedPicture(QStringLiteral("Image1"), QStringLiteral(":/assets/banner.jpg"),
                            QSize(244, 60), this);

    // The About picture is pressed like a button: a little larger than its picture, so that
    // the focus shows around it.
    m_image2 = new PictureButton(QStringLiteral("Image2"), QStringLiteral(":/assets/about.png"),
                                 QSize(20, 26), QSize(26, 32), this);
    m_image2->setCursor(Qt::PointingHandCursor);

    static const char* const pictures[4] = {
        ":/assets/button_details.png", ":/assets/button_config.png", ":/assets/button_language.png",
        ":/assets/button_log.png"};
    for (int i = 0; i < 4; ++i) {
        m_coolButton[i] = new PictureButton(QStringLiteral("CoolButton%1").arg(i + 1),
                                            QString::fromLatin1(pictures[i]), QSize(32, 32),
                                            QSize(ButtonSize, ButtonSize), this);

        auto* marker = new Shape(Shape::Kind::Circle, orange, this);
        marker->setObjectName(QStringLiteral("Shape_0%1").arg(i + 1));
        marker->setFixedSize(MarkerSize, MarkerSize);
        marker->setVisible(i == 0);
        m_marker[i] = marker;
    }

    m_thinBand = new Shape(Shape::Kind::Rectangle, orange, this);
    m_thinBand->setObjectName(QStringLiteral("Shape2"));
}

QGroupBox* MainWindow::addFrame(const QString& name, const QString& title, QWidget* content,
                                const QMargins& margins) {
    QGroupBox* frame = namedFrame(name, title, this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margins);
    layout->addWidget(content);
    return frame;
}

void MainWindow::buildFooter() {
    m_footer = new Shape(Shape::Kind::Rectangle, QColor::fromRgb(Orange), this);
    m_footer->setObjectName(QStringLiteral("Shape5"));

    // Close stands at the band's right whatever the length of its caption.
    m_command1 = new QPushButton(QStringLiteral("&Cerrar"), m_footer);
    m_command1->setObjectName(QStringLiteral("Command1"));
    auto* layout = new QHBoxLayout(m_footer);
    layout->setContentsMargins(0, FooterPadding, 10, FooterPadding);
    layout->addStretch();
    layout->addWidget(m_command1);
}

void MainWindow::applyFonts() {
    // The desktop's interface font at its own size; frame titles and Close in bold. Only the
    // weight is set, so that every other property still follows the desktop's font.
    QFont bold;
    bold.setBold(true);
    // The weight named explicitly, so that the controls of a panel do not take its frame's bold.
    QFont plain;
    plain.setBold(false);
    for (QGroupBox* box : {m_frame1, m_frame2, m_frame3, m_frame4, m_frameLog}) {
        box->setFont(bold);
        for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setFont(plain);
    }
    m_command1->setFont(bold);
}

// --- Captions -------------------------------------------------------------------------------

void MainWindow::setCaption(const QString& control, const QString& text) {
    setControlCaption(*this, control, text);
    nameControlsByCaptions();
}

void MainWindow::nameControlsByCaptions() {
    // Controls that show no caption of their own are named by the caption beside them. The
    // extra size follows the automatic optimisation's caption, which ends where it begins.
    if (auto* check1 = findChild<QCheckBox*>(QStringLiteral("Check1")))
        findChild<QWidget*>(QStringLiteral("Text1"))
            ->setAccessibleName(visibleCaption(check1->text()));
    findChild<QWidget*>(QStringLiteral("lst_Log"))
        ->setAccessibleName(m_frameLog->title().trimmed());
    // The shortcut field is named by its caption, and so is the editor inside it, which
    // assistive tools may reach on their own.
    if (auto* hotkey = findChild<QWidget*>(QStringLiteral("txtHotkey"))) {
        const QString name =
            visibleCaption(findChild<QLabel*>(QStringLiteral("lblHotkey"))->text());
        hotkey->setAccessibleName(name);
        for (QWidget* editor : hotkey->findChildren<QWidget*>())
            editor->setAccessibleName(name);
    }
    // The graph is named by its panel, and tells the latest load in the words of row 0 and
    // the pressure in those of the pressure's row.
    if (auto* graph = m_graphHost->findChild<GraphPanel*>())
        graph->setAccessibleTexts(
            visibleCaption(m_frame4->title()),
            visibleCaption(findChild<QLabel*>(QStringLiteral("lblCaption(0)"))->text()),
            visibleCaption(findChild<QLabel*>(QStringLiteral("lblCaption(9)"))->text()));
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
    keepCoveredPanelsOutOfReach();
}

void MainWindow::CoolButton2_Click() {
    m_frame3->show();
    m_frame1->hide();
    m_frame2->hide();
    m_frameLog->hide();
    m_marker[1]->show();
    m_marker[0]->hide();
    keepCoveredPanelsOutOfReach();
}

void MainWindow::CoolButton3_Click() {
    hide();
    emit languageRequested();
}

void MainWindow::CoolButton4_Click() {
    // isHidden, not isVisible: the window itself may be hidden while the overlay is open.
    if (!m_frameLog->isHidden()) {
        m_frameLog->hide();
        m_coolButton[3]->setToolTip(plainToolTip(m_language.LineText(LogHiddenTipLine)));
        m_marker[3]->hide();
    } else {
        m_frameLog->show();
        m_frameLog->raise();
        m_coolButton[3]->setToolTip(plainToolTip(m_language.LineText(LogShownTipLine)));
        m_marker[3]->show();
    }
    keepCoveredPanelsOutOfReach();
}

void MainWindow::keepCoveredPanelsOutOfReach() {
    // The log overlay lies over the panels, which stay shown beneath it: neither the Tab key
    // nor an access key may lead to a control that cannot be seen.
    const bool covered = !m_frameLog->isHidden();
    for (QGroupBox* box : {m_frame1, m_frame2, m_frame3, m_frame4})
        box->setEnabled(!covered);
}

void MainWindow::Image2_Click() {
    hide();
    emit aboutRequested();
}

// --- Window events --------------------------------------------------------------------------

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The program lives in the tray: a minimised window leaves the task bar at once.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        emit toTrayRequested();
    else if (event->type() == QEvent::WindowStateChange)
        fitToContents();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The title-bar close only puts the window away; the close button ends the program.
    event->ignore();
    emit toTrayRequested();
}

void MainWindow::showEvent(QShowEvent* event) {
    // Captions set while the window was hidden post no request for room: fit before it shows.
    fitToContents();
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

} // namespace tavlin
