// Construction of the main window's controls, panel by panel. Positions are logical pixels
// of the fixed 362 x 465 client area; inside the panels, layouts place the controls so that
// the texts of every language find their room.

#include "MainWindow.h"

#include "Shape.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavlin {

namespace {

constexpr int HeaderHeight = 65;
constexpr int MarkerSize = 10;
constexpr int ButtonTop = HeaderHeight + MarkerSize + 2;
constexpr int ButtonSize = 38;
constexpr int BandTop = ButtonTop + ButtonSize + 2;
constexpr int BandHeight = 4;
constexpr int FooterHeight = 32;
constexpr int FooterTop = MainWindow::ClientHeight - FooterHeight;
constexpr int FieldWidth = 44;
constexpr int PanelMargin = 8;

const QColor kGrey(128, 128, 128);

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLabel* picture(const QString& name, const QString& resource, const QSize& size, QWidget* parent) {
    auto* l = label(name, QString(), parent);
    l->setPixmap(QPixmap(resource));
    l->setFixedSize(size);
    l->setScaledContents(true);
    return l;
}

QLineEdit* field(const QString& name, int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setFixedWidth(FieldWidth);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QGroupBox* frame(const QString& name, const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    return box;
}

void setGrey(QWidget* widget) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, kGrey);
    widget->setPalette(pal);
}

/// Keeps the place of a control that shows and hides during a run, so nothing jumps.
void keepPlaceWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

void MainWindow::buildControls() {
    buildHeader();
    buildDetailsPanel();
    buildOptimisePanel();
    buildConfigPanel();
    buildGraphPanel();
    buildLogPanel();
    buildFooter();
    buildOffscreenFields();
    applyFonts();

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

void MainWindow::buildHeader() {
    const QColor orange = QColor::fromRgb(Orange);
    auto* band = new Shape(Shape::Kind::Rectangle, orange, this);
    band->setObjectName(QStringLiteral("Shape1"));
    band->setGeometry(0, 0, ClientWidth, HeaderHeight);

    auto* banner = picture(QStringLiteral("Image1"), QStringLiteral(":/assets/banner.jpg"),
                           QSize(244, 60), this);
    banner->move(4, (HeaderHeight - 60) / 2);

    m_image2 = picture(QStringLiteral("Image2"), QStringLiteral(":/assets/about.png"),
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

void MainWindow::buildDetailsPanel() {
    m_frame1 = frame(QStringLiteral("Frame1"), QStringLiteral("Detalles memoria"), this);
    auto* grid = new QGridLayout(m_frame1);
    grid->setContentsMargins(PanelMargin, 2, PanelMargin, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(1);
    grid->setColumnStretch(1, 1);

    for (int row = 0; row < 9; ++row)
        m_caption[row] =
            label(QStringLiteral("lblCaption(%1)").arg(row), QStringLiteral("Label1"), m_frame1);
    m_caption[8]->setText(QStringLiteral("Available memory"));
    for (int row = 0; row < 8; ++row) {
        m_memStat[row] = label(QStringLiteral("lblMemStat(%1)").arg(row), QString(), m_frame1);
        m_memStat[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A "&" in a caption marks an access key; the value beside it is its partner.
        m_caption[row]->setBuddy(m_memStat[row]);
    }

    m_progressBar2 = new QProgressBar(m_frame1);
    m_progressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    m_progressBar2->setRange(0, 100);
    m_progressBar2->setTextVisible(false);
    m_progressBar2->setFixedHeight(14);
    m_caption[8]->setBuddy(m_progressBar2);

    // Row 0 and its "%" stand together at the right, under the byte figures.
    auto* loadRow = new QHBoxLayout;
    loadRow->setSpacing(3);
    loadRow->addStretch();
    loadRow->addWidget(m_memStat[0]);
    loadRow->addWidget(label(QStringLiteral("Label12"), QStringLiteral("%"), m_frame1));

    // From the top: row 1, row 0, the free-memory bar, rows 2 and 3; the hidden rows below.
    grid->addWidget(m_caption[1], 0, 0);
    grid->addWidget(m_memStat[1], 0, 1);
    grid->addWidget(m_caption[0], 1, 0);
    grid->addLayout(loadRow, 1, 1);
    grid->addWidget(m_caption[8], 2, 0);
    grid->addWidget(m_progressBar2, 2, 1);
    grid->addWidget(m_caption[2], 3, 0);
    grid->addWidget(m_memStat[2], 3, 1);
    grid->addWidget(m_caption[3], 4, 0);
    grid->addWidget(m_memStat[3], 4, 1);
    for (int row = 4; row < 8; ++row) {
        grid->addWidget(m_caption[row], row + 1, 0);
        grid->addWidget(m_memStat[row], row + 1, 1);
        m_caption[row]->hide();
        m_memStat[row]->hide();
    }

    auto* refreshLabel = label(QStringLiteral("Label1"),
                               QStringLiteral("&Display Refresh interval (msec)"), m_frame1);
    auto* refresh = new QLineEdit(m_frame1);
    refresh->setObjectName(QStringLiteral("txtRefresh"));
    refreshLabel->setBuddy(refresh);
    grid->addWidget(refreshLabel, 9, 0);
    grid->addWidget(refresh, 9, 1);
    refreshLabel->hide();
    refresh->hide();
    grid->setRowStretch(10, 1);
}

void MainWindow::buildOptimisePanel() {
    m_frame2 = frame(QStringLiteral("Frame2"), QStringLiteral("Optimización"), this);
    auto* grid = new QGridLayout(m_frame2);
    grid->setContentsMargins(PanelMargin, 2, PanelMargin, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    m_txtMB = field(QStringLiteral("txtMB"), TxtMBLength, m_frame2);
    m_txtMB->setFixedWidth(56);
    m_cbFree = new QPushButton(QStringLiteral("&Go!"), m_frame2);
    m_cbFree->setObjectName(QStringLiteral("cbFree"));

    auto* line = new Shape(Shape::Kind::Rectangle, QColor(160, 160, 160), m_frame2);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFixedWidth(1);

    auto* freeNow =
        label(QStringLiteral("lbl_FreeNow"), QStringLiteral("Optimizar ahora:"), m_frame2);
    m_combo1 = new QComboBox(m_frame2);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setEditable(false);
    m_combo1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_combo1->setMinimumContentsLength(5);
    freeNow->setBuddy(m_combo1);

    // Two ways to ask for a run, side by side: a typed size, and a size from the list.
    grid->addWidget(m_txtMB, 0, 0);
    grid->addWidget(label(QStringLiteral("Label2"), QStringLiteral("MB"), m_frame2), 0, 1);
    grid->addWidget(m_cbFree, 1, 0, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    grid->addWidget(line, 0, 3, 2, 1, Qt::AlignHCenter);
    grid->setColumnMinimumWidth(3, 17);
    grid->addWidget(freeNow, 0, 4, 1, 2);
    grid->addWidget(m_combo1, 1, 4);
    grid->addWidget(label(QStringLiteral("Label13"), QStringLiteral("MB"), m_frame2), 1, 5);
    grid->setColumnStretch(6, 1);

    m_lblCantFree = label(QStringLiteral("lblCantFree"), QStringLiteral("-"), m_frame2);
    setGrey(m_lblCantFree);
    m_lblCantFree->hide();
    keepPlaceWhenHidden(m_lblCantFree);
    grid->addWidget(m_lblCantFree, 2, 0, 1, 7);

    m_progressBar1 = new QProgressBar(m_frame2);
    m_progressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar1->setTextVisible(false);
    m_progressBar1->setFixedHeight(12);
    m_progressBar1->hide();
    keepPlaceWhenHidden(m_progressBar1);
    grid->addWidget(m_progressBar1, 3, 0, 1, 7);
}

void MainWindow::buildConfigPanel() {
    m_frame3 = frame(QStringLiteral("Frame3"), QStringLiteral("Configuración"), this);
    auto* grid = new QGridLayout(m_frame3);
    grid->setContentsMargins(PanelMargin, 4, PanelMargin, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(1, 1);

    m_txtLevel1 = field(QStringLiteral("txt_Level1"), LevelLength, m_frame3);
    m_txtLevel3 = field(QStringLiteral("txt_Level3"), LevelLength, m_frame3);
    m_text1 = field(QStringLiteral("Text1"), Text1Length, m_frame3);

    auto* emergency =
        label(QStringLiteral("lbl_Emergency"), QStringLiteral("Nivel de emergencia:"), m_frame3);
    emergency->setBuddy(m_txtLevel1);
    auto* optimal = label(QStringLiteral("lbl_Optimal"), QStringLiteral("Nivel optimo:"), m_frame3);
    optimal->setBuddy(m_txtLevel3);

    grid->addWidget(picture(QStringLiteral("Image4"), QStringLiteral(":/assets/tray_red.png"),
                            QSize(16, 16), m_frame3),
                    0, 0);
    grid->addWidget(emergency, 0, 1);
    grid->addWidget(m_txtLevel1, 0, 2);
    grid->addWidget(label(QStringLiteral("Label9"), QStringLiteral("%"), m_frame3), 0, 3);
    grid->addWidget(picture(QStringLiteral("Image6"), QStringLiteral(":/assets/tray_green.png"),
                            QSize(16, 16), m_frame3),
                    1, 0);
    grid->addWidget(optimal, 1, 1);
    grid->addWidget(m_txtLevel3, 1, 2);
    grid->addWidget(label(QStringLiteral("Label10"), QStringLiteral("%"), m_frame3), 1, 3);

    static const char* const checkCaptions[3] = {
        "Optimizar memoria tras alcanzar el nivel de emergencia:",
        "Iniciar autom\u00e1ticamente al arranque", "Minimizado"};
    for (int i = 0; i < 3; ++i) {
        m_check[i] = new QCheckBox(QString::fromUtf8(checkCaptions[i]), m_frame3);
        m_check[i]->setObjectName(QStringLiteral("Check%1").arg(i + 1));
    }
    // The caption of Check1 is long in most languages: its field stands below it, in the
    // column of the level fields.
    grid->addWidget(m_check[0], 2, 0, 1, 4);
    grid->addWidget(m_text1, 3, 2);
    grid->addWidget(label(QStringLiteral("Label14"), QStringLiteral("MB"), m_frame3), 3, 3);
    grid->addWidget(m_check[1], 4, 0, 1, 4);
    grid->addWidget(m_check[2], 5, 0, 1, 4);

    m_command2 = new QPushButton(QStringLiteral("&Save"), m_frame3);
    m_command2->setObjectName(QStringLiteral("Command2"));
    grid->setRowStretch(6, 1);
    grid->addWidget(m_command2, 7, 0, 1, 4, Qt::AlignRight);
    m_frame3->hide();
}

void MainWindow::buildGraphPanel() {
    m_frame4 = frame(QStringLiteral("Frame4"), QStringLiteral("Gr\u00e1fico"), this);
    auto* layout = new QVBoxLayout(m_frame4);
    layout->setContentsMargins(PanelMargin, 2, PanelMargin, 6);
    m_graphHost = new QWidget(m_frame4);
    m_graphHost->setObjectName(QStringLiteral("graphHost"));
    layout->addWidget(m_graphHost);
}

void MainWindow::buildLogPanel() {
    m_frameLog = frame(QStringLiteral("Frame_Log"), QStringLiteral(" Log "), this);
    // It lies over the other panels, so it paints its own white background.
    m_frameLog->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(m_frameLog);
    layout->setContentsMargins(PanelMargin, 4, PanelMargin, 8);
    layout->setSpacing(6);

    m_lstLog = new QListView(m_frameLog);
    m_lstLog->setObjectName(QStringLiteral("lst_Log"));
    // Whole entries per scroll step, so the first visible entry starts at the top edge.
    m_lstLog->setUniformItemSizes(true);
    m_lstLog->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_lstLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Long entries are cut at the edge; the tooltip shows them whole.
    m_lstLog->setTextElideMode(Qt::ElideNone);
    m_lstLog->viewport()->setMouseTracking(true);
    m_lstLog->viewport()->installEventFilter(this);
    layout->addWidget(m_lstLog);

    m_command4 = new QPushButton(QStringLiteral("Clear Log"), m_frameLog);
    m_command4->setObjectName(QStringLiteral("Command4"));
    layout->addWidget(m_command4, 0, Qt::AlignRight);
    m_frameLog->hide();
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

void MainWindow::buildOffscreenFields() {
    // Figures of the last run: kept by the window, below its client area, never seen.
    const int top = ClientHeight + 20;
    const struct {
        const char* caption;
        const char* name;
        QLabel** value;
    } fields[3] = {{"Pages =", "lblPages", &m_lblPages},
                   {"Bytes at address", "lblBytesToFree", &m_lblBytesToFree},
                   {"Memory Allocated:", "lblBaseAddr", &m_lblBaseAddr}};
    for (int i = 0; i < 3; ++i) {
        auto* caption = label(QString::fromLatin1(fields[i].name) + QStringLiteral("Caption"),
                              QString::fromLatin1(fields[i].caption), this);
        caption->setGeometry(8, top + 20 * i, 160, 18);
        auto* value = label(QString::fromLatin1(fields[i].name), QString(), this);
        value->setGeometry(170, top + 20 * i, 184, 18);
        *fields[i].value = value;
    }
}

void MainWindow::applyFonts() {
    // The platform's interface font at the design's 8.25 pt; panel titles and Close in bold.
    QFont base = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    base.setPointSizeF(8.25);
    setFont(base);
    // Weight named explicitly, so that the controls of a panel do not take its bold.
    base.setBold(false);
    QFont bold = base;
    bold.setBold(true);
    for (QGroupBox* box : {m_frame1, m_frame2, m_frame3, m_frame4, m_frameLog}) {
        box->setFont(bold);
        // A group box passes its font on; its controls keep the plain one.
        for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setFont(base);
    }
    m_command1->setFont(bold);
}

} // namespace tavlin
