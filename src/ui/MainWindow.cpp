// Positions are logical pixels of the fixed 362 x 465 client area; inside the panels, layouts
// place the controls so that the texts of every language find their room.

#include "MainWindow.h"

#include "CaptionText.h"
#include "ConfigPanel.h"
#include "DetailsPanel.h"
#include "LanguageTable.h"
#include "LogPanel.h"
#include "NamedControls.h"
#include "OptimisePanel.h"
#include "Shape.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavlin {

namespace {

constexpr int LogHiddenTipLine = 34;
constexpr int LogShownTipLine = 35;

constexpr int HeaderHeight = 65;
constexpr int MarkerSize = 10;
constexpr int ButtonTop = HeaderHeight + MarkerSize + 2;
constexpr int ButtonSize = 38;
constexpr int BandTop = ButtonTop + ButtonSize + 2;
constexpr int BandHeight = 4;
constexpr int FooterHeight = 32;
constexpr int FooterTop = MainWindow::ClientHeight - FooterHeight;
/// Space between a frame's border and its panel, left and right.
constexpr int PanelMargin = 8;

} // namespace

MainWindow::MainWindow(AppState& state, MemorySampler& sampler, LevelWatcher& watcher,
                       ActivityLog& log, LanguageTable& language, RunPanel& runPanel,
                       QWidget* parent)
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
    setFixedSize(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    buildHeader();
    auto* details = new DetailsPanel(sampler, watcher);
    auto* optimise = new OptimisePanel(state, runPanel);
    auto* config = new ConfigPanel(state);
    m_graphHost = new QWidget;
    m_graphHost->setObjectName(QStringLiteral("graphHost"));
    auto* logPanel = new LogPanel(log);
    m_frame1 = addFrame(QStringLiteral("Frame1"), QStringLiteral("Detalles memoria"), details,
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
    placeFrames();

    connect(m_coolButton[0], &QToolButton::clicked, this, &MainWindow::CoolButton1_Click);
    connect(m_coolButton[1], &QToolButton::clicked, this, &MainWindow::CoolButton2_Click);
    connect(m_coolButton[2], &QToolButton::clicked, this, &MainWindow::CoolButton3_Click);
    connect(m_coolButton[3], &QToolButton::clicked, this, &MainWindow::CoolButton4_Click);
    connect(m_command1, &QPushButton::clicked, this, &MainWindow::closeRequested);
    connect(optimise, &OptimisePanel::goClicked, this, &MainWindow::goClicked);
    connect(optimise, &OptimisePanel::sizeChosen, this, &MainWindow::sizeChosen);
    connect(config, &ConfigPanel::saveClicked, this, &MainWindow::saveClicked);
}

MainWindow::~MainWindow() = default;

// --- Building -------------------------------------------------------------------------------

void MainWindow::buildHeader() {
    const QColor orange = QColor::fromRgb(Orange);
    auto* band = new Shape(Shape::Kind::Rectangle, orange, this);
    band->setObjectName(QStringLiteral("Shape1"));
    band->setGeometry(0, 0, ClientWidth, HeaderHeight);

    auto* banner = namedPicture(QStringLiteral("Image1"), QStringLiteral(":/assets/banner.jpg"),
                                QSize(244, 60), this);
    banner->move(4, (HeaderHeight - 60) / 2);

    m_image2 = namedPicture(QStringLiteral("Image2"), QStringLiteral(":/assets/about.png"),
                            QSize(20, 26), this);
    m_image2->move(ClientWidth - 20 - 12, (HeaderHeight - 26) / 2);
    m_image2->setCursor(Qt::PointingHandCursor);
    m_image2->installEventFilter(this);

    static const char* const pictures[4] = {
        ":/assets/button_details.png", ":/assets/button_config.png", ":/assets/button_language.png",
        ":/assets/button_log.png"};
    for (int i = 0; i < 4; ++i) {
        // The buttons stand evenly across the window, each in the middle of its quarter.
        const int centre = (2 * i + 1) * ClientWidth / 8;
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("CoolButton%1").arg(i + 1));
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIcon(QIcon(QString::fromLatin1(pictures[i])));
        button->setIconSize(QSize(32, 32));
        button->setGeometry(centre - ButtonSize / 2, ButtonTop, ButtonSize, ButtonSize);
        button->setFocusPolicy(Qt::TabFocus);
        m_coolButton[i] = button;

        auto* marker = new Shape(Shape::Kind::Circle, orange, this);
        marker->setObjectName(QStringLiteral("Shape_0%1").arg(i + 1));
        marker->setGeometry(centre - MarkerSize / 2, HeaderHeight, MarkerSize, MarkerSize);
        marker->setVisible(i == 0);
        m_marker[i] = marker;
    }

    auto* thin = new Shape(Shape::Kind::Rectangle, orange, this);
    thin->setObjectName(QStringLiteral("Shape2"));
    thin->setGeometry(0, BandTop, ClientWidth, BandHeight);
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
    auto* band = new Shape(Shape::Kind::Rectangle, QColor::fromRgb(Orange), this);
    band->setObjectName(QStringLiteral("Shape5"));
    band->setGeometry(0, FooterTop, ClientWidth, FooterHeight);

    // Close stands at the band's right whatever the length of its caption.
    m_command1 = new QPushButton(QStringLiteral("&Cerrar"), band);
    m_command1->setObjectName(QStringLiteral("Command1"));
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(0, 0, 10, 0);
    layout->addStretch();
    layout->addWidget(m_command1);
}

void MainWindow::applyFonts() {
    // The platform's interface font at the design's 8.25 pt; frame titles and Close in bold.
    QFont base = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    base.setPointSizeF(8.25);
    setFont(base);
    // Weight named explicitly, so that the controls of a panel do not take its frame's bold.
    base.setBold(false);
    QFont bold = base;
    bold.setBold(true);
    for (QGroupBox* box : {m_frame1, m_frame2, m_frame3, m_frame4, m_frameLog}) {
        box->setFont(bold);
        // A group box passes its font on; its panel keeps the plain one.
        for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setFont(base);
    }
    m_command1->setFont(bold);
}

void MainWindow::placeFrames() {
    // The panel area lies between the thin band and the footer. The details and optimisation
    // panels take the height their rows need in the interface font, the graph the rest; the
    // configuration panel covers the first two, the log overlay all three.
    const int left = 4;
    const int width = ClientWidth - 2 * left;
    const int top = BandTop + BandHeight + 4;
    const int bottom = FooterTop - 4;
    const int gap = 2;
    const int detailsHeight = m_frame1->minimumSizeHint().height();
    const int optimiseHeight = m_frame2->minimumSizeHint().height();
    const int graphTop = top + detailsHeight + gap + optimiseHeight + gap;
    m_frame1->setGeometry(left, top, width, detailsHeight);
    m_frame2->setGeometry(left, top + detailsHeight + gap, width, optimiseHeight);
    m_frame3->setGeometry(left, top, width, graphTop - gap - top);
    m_frame4->setGeometry(left, graphTop, width, bottom - graphTop);
    m_frameLog->setGeometry(left, top, width, bottom - top);
}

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
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavlin
