// Positions are logical pixels of the client area, from its left edge as a left-to-right
// language has them; a right-to-left language mirrors them. The window is 362 x 465 at least
// and grows when the desktop's font or a language's texts need more: the frames take the size
// their layouts ask for, and the header and footer stretch across the width.

#include "MainWindow.h"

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
#include <QStyle>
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
/// Space between the footer band's edge and its close button, above and below.
constexpr int FooterPadding = 4;
/// The frames' distance from the window's left and right edges.
constexpr int FrameLeft = 4;
/// Space between the frames, and between them and the bands.
constexpr int FrameGap = 2;
constexpr int PanelTop = BandTop + BandHeight + 4;
/// The graph frame's least height, in lines of the interface font.
constexpr int GraphLines = 6;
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
                            QStringLiteral("Command2"),    QStringLiteral("lst_Log"),
                            QStringLiteral("Command4"),    QStringLiteral("Command1")});
    enterPressesFocusedButton(*this);
    nameControlsByCaptions();
}

MainWindow::~MainWindow() = default;

// --- Building -------------------------------------------------------------------------------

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

int MainWindow::frameMinimumWidth(const QGroupBox& box) {
    if (!box.isHidden())
        return box.minimumSizeHint().width();
    // A hidden frame is not told when its panel's texts change, and its layout may still hold
    // the sizes of earlier captions: its panel's own hint, the margins and the title count.
    const QLayout* layout = box.layout();
    const QWidget* panel = layout->itemAt(0)->widget();
    const QMargins inner = layout->contentsMargins() + box.contentsMargins();
    const int title = box.fontMetrics().horizontalAdvance(box.title()) + 16;
    return qMax(title, panel->minimumSizeHint().width() + inner.left() + inner.right());
}

void MainWindow::fitToContents() {
    // Still being built; or minimised, where a new size on X11 would bring the window back
    // out of the task bar: it is fitted when it comes back.
    if (!m_command1 || isMinimized())
        return;
    // The frames' widths and the upper panels' heights are what their layouts ask for in the
    // current font; the graph takes the rest, and the window grows where the design's size is
    // too small. The configuration panel covers the first two panels, the log overlay all three.
    int frameWidth = ClientWidth - 2 * FrameLeft;
    for (QGroupBox* box : {m_frame1, m_frame2, m_frame3, m_frame4, m_frameLog})
        frameWidth = qMax(frameWidth, frameMinimumWidth(*box));
    const int footerHeight =
        qMax(FooterHeight, m_command1->sizeHint().height() + 2 * FooterPadding);
    const int detailsHeight = m_frame1->minimumSizeHint().height();
    const int upperHeight = qMax(detailsHeight + FrameGap + m_frame2->minimumSizeHint().height(),
                                 m_frame3->minimumSizeHint().height());
    // The graph keeps about the height the design gives it beside its text, six lines of the
    // interface font, so that a larger font does not squeeze it to a strip.
    const int graphMinimum =
        qMax(m_frame4->minimumSizeHint().height(), GraphLines * m_frame4->fontMetrics().height());
    const int panelsHeight =
        qMax(upperHeight + FrameGap + graphMinimum, m_frameLog->minimumSizeHint().height());
    const QSize size = QSize(ClientWidth, ClientHeight)
                           .expandedTo(QSize(frameWidth + 2 * FrameLeft,
                                             PanelTop + panelsHeight + 4 + footerHeight));
    setFixedSize(size);

    const int width = size.width();
    // Placed as in a left-to-right window; a right-to-left language mirrors the places: the
    // banner at the right, the About picture at the left, the first panel button at the right.
    const QRect client(QPoint(0, 0), size);
    const auto place = [this, &client](QWidget* widget, QPoint leftToRight) {
        widget->setGeometry(
            QStyle::visualRect(layoutDirection(), client, QRect(leftToRight, widget->size())));
    };
    m_header->setGeometry(0, 0, width, HeaderHeight);
    place(m_image1, QPoint(4, (HeaderHeight - m_image1->height()) / 2));
    place(m_image2, QPoint(width - m_image2->width() - 9, (HeaderHeight - m_image2->height()) / 2));
    for (int i = 0; i < 4; ++i) {
        // The buttons stand evenly across the window, each in the middle of its quarter.
        const int centre = (2 * i + 1) * width / 8;
        place(m_coolButton[i], QPoint(centre - ButtonSize / 2, ButtonTop));
        place(m_marker[i], QPoint(centre - MarkerSize / 2, HeaderHeight));
    }
    m_thinBand->setGeometry(0, BandTop, width, BandHeight);
    const int footerTop = size.height() - footerHeight;
    m_footer->setGeometry(0, footerTop, width, footerHeight);

    const int frameW = width - 2 * FrameLeft;
    const int bottom = footerTop - 4;
    const int graphTop = PanelTop + upperHeight + FrameGap;
    m_frame1->setGeometry(FrameLeft, PanelTop, frameW, detailsHeight);
    m_frame2->setGeometry(FrameLeft, PanelTop + detailsHeight + FrameGap, frameW,
                          upperHeight - detailsHeight - FrameGap);
    m_frame3->setGeometry(FrameLeft, PanelTop, frameW, upperHeight);
    m_frame4->setGeometry(FrameLeft, graphTop, frameW, bottom - graphTop);
    m_frameLog->setGeometry(FrameLeft, PanelTop, frameW, bottom - PanelTop);
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A caption or the desktop's font changed: the texts may need another size.
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        fitToContents();
        break;
    default:
        break;
    }
    return handled;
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
