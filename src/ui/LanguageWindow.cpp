#include "LanguageWindow.h"

#include "CaptionText.h"
#include "KeyboardAccess.h"

#include <QCloseEvent>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavlin {

namespace {

const QColor kOrange(255, 167, 21);
constexpr int kPanelRadius = 10;
// The design's measures in pixels, at its font: each is a least size, which grows when the
// desktop's font needs more room.
constexpr int kTopBar = 40;
constexpr int kBottomBar = 44;
constexpr int kSide = 12;        // the panel's and the buttons' distance from the sides
constexpr int kPanelInset = 8;   // between the panel's edge and the folder tree
constexpr int kTitleHeight = 20; // `lbl_Seleziona`, 8 below the top bar, 2 above the panel
constexpr int kTitleIndent = 4;
const QSize kButton(90, 24); // OK and refresh, 8 below the panel, 6 apart
const QSize kCancel(84, 26);
// The header's size in the design, beside the design's 8.25 pt interface font.
constexpr qreal kHeaderPoints = 15.75;
constexpr qreal kDesignPoints = 8.25;

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                        const QSize& least) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(least);
    return button;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

/// Bold in whatever font the control has, following it when the desktop's font changes.
QFont boldFont() {
    QFont bold;
    bold.setBold(true);
    return bold;
}

/// A place across the window where it paints a bar, keeping the height its contents need.
QWidget* makeBar(QWidget* parent, int least) {
    auto* bar = new QWidget(parent);
    bar->setMinimumHeight(least);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return bar;
}

} // namespace

LanguageWindow::LanguageWindow(LanguageChooser::Services services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_chooser(std::move(services), *this) {
    setObjectName(QStringLiteral("Language"));
    setWindowTitle(QStringLiteral("Language Changer"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Top to bottom: the top bar, the title, the panel with the tree, OK and refresh, the
    // bottom bar. The window paints the bars and the panel, beneath its controls, where the
    // layout puts their places.
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    buildTopBar();
    window->addWidget(m_topBar);

    m_seleziona = new QLabel(QStringLiteral("Languages"), this);
    m_seleziona->setObjectName(QStringLiteral("lbl_Seleziona"));
    m_seleziona->setTextFormat(Qt::PlainText); // captions come from language files
    m_seleziona->setFont(boldFont());
    m_seleziona->setIndent(kTitleIndent);
    m_seleziona->setMinimumHeight(kTitleHeight);
    setTextColour(m_seleziona, kOrange);
    buildPanel();
    // The title is the tree's label: its access key, if it has one, leads to the tree, and it
    // names the tree for assistive tools.
    m_seleziona->setBuddy(m_tree);
    m_tree->setAccessibleName(m_seleziona->text());
    m_ok = makeButton(this, "Command1", QStringLiteral("&OK"), kButton);
    m_ok->setFont(boldFont());
    m_ok->setEnabled(false);
    m_refresh = makeButton(this, "cmd_Refresh", QStringLiteral("Refres&h"), kButton);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(kSide, kPanelInset, kSide, 0);
    body->setSpacing(0);
    body->addWidget(m_seleziona);
    body->addSpacing(2);
    body->addWidget(m_panel, 1);
    body->addSpacing(kPanelInset);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_refresh);
    body->addLayout(buttons);
    window->addLayout(body, 1);

    buildBottomBar();
    window->addWidget(m_bottomBar);
    m_picture1 = new QLabel(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->hide();
    applyFonts();

    connect(m_ok, &QPushButton::clicked, this, [this] { m_chooser.Change_Language(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_chooser.cancel(); });
    connect(m_firstRunCancel, &QPushButton::clicked, this, [this] { m_chooser.endProgram(); });
    connect(m_refresh, &QPushButton::clicked, this, &LanguageWindow::refresh);

    // The keyboard: the tree, OK and refresh beneath it, then cancel; Enter opens the folder
    // that the tree's cursor is on, as a double-click does, and presses a focused button;
    // Escape presses the cancel button that the user sees.
    setReadingOrder(*this, {QStringLiteral("Dir1"), QStringLiteral("Command1"),
                            QStringLiteral("cmd_Refresh"), QStringLiteral("Command2"),
                            QStringLiteral("Command3")});
    enterPressesFocusedButton(*this);
    escapeClicks(*this,
                 [this] { return m_firstRunCancel->isHidden() ? m_cancel : m_firstRunCancel; });
    m_tree->installEventFilter(this);
    fitToContents();
}

void LanguageWindow::buildTopBar() {
    m_topBar = makeBar(this, kTopBar);
    auto* top = new QHBoxLayout(m_topBar);
    top->setContentsMargins(10, 4, 10, 4);
    m_lingua = new QLabel(QStringLiteral("Choose your language!"), m_topBar);
    m_lingua->setObjectName(QStringLiteral("lbl_Lingua"));
    m_lingua->setTextFormat(Qt::PlainText);
    setTextColour(m_lingua, Qt::yellow);
    top->addWidget(m_lingua);
}

void LanguageWindow::buildPanel() {
    m_panel = new QWidget(this);
    auto* panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(kPanelInset, kPanelInset, kPanelInset, kPanelInset);
    m_tree = new QTreeView(m_panel);
    m_tree->setObjectName(QStringLiteral("Dir1"));
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setHeaderHidden(true);
    // A double-click opens the folder; expansion follows the folder shown.
    m_tree->setExpandsOnDoubleClick(false);
    panel->addWidget(m_tree);
    m_scroll.setSingleShot(true);
    m_scroll.setInterval(0);
    connect(&m_scroll, &QTimer::timeout, this, [this] {
        m_tree->scrollTo(m_tree->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    setUpModel();
    connect(m_tree, &QTreeView::doubleClicked, this, &LanguageWindow::openFolder);
}

void LanguageWindow::buildBottomBar() {
    m_bottomBar = makeBar(this, kBottomBar);
    auto* bottom = new QGridLayout(m_bottomBar);
    bottom->setContentsMargins(10, 9, kSide, 9);
    bottom->setColumnStretch(1, 1);
    m_flag = new QLabel(m_bottomBar);
    m_flag->setObjectName(QStringLiteral("img_Flag"));
    bottom->addWidget(m_flag, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // The two cancel buttons share one place; the first run's lies in front.
    m_cancel = makeButton(m_bottomBar, "Command2", QStringLiteral("&Cancel"), kCancel);
    m_firstRunCancel = makeButton(m_bottomBar, "Command3", QStringLiteral("&Cancel"), kCancel);
    bottom->addWidget(m_cancel, 0, 2);
    bottom->addWidget(m_firstRunCancel, 0, 2);
    m_firstRunCancel->raise();
}

void LanguageWindow::applyFonts() {
    // The design's header, Arial 15.75 pt bold italic beside its 8.25 pt interface font,
    // keeps that proportion to the desktop's font.
    const QFont base = font();
    QFont header(QStringLiteral("Arial"));
    if (base.pointSizeF() > 0)
        header.setPointSizeF(base.pointSizeF() * kHeaderPoints / kDesignPoints);
    else
        header.setPixelSize(qRound(base.pixelSize() * kHeaderPoints / kDesignPoints));
    header.setBold(true);
    header.setItalic(true);
    m_lingua->setFont(header);
}

void LanguageWindow::fitToContents() {
    // Not resizable by the user: exactly the size the texts need, never smaller than the
    // design.
    setFixedSize(QSize(Width, Height).expandedTo(layout()->sizeHint()));
}

bool LanguageWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A caption, a picture or the desktop's font changed: the window may need another size.
    if (event->type() == QEvent::LayoutRequest)
        fitToContents();
    return handled;
}

void LanguageWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        applyFonts();
    QWidget::changeEvent(event);
}

void LanguageWindow::setUpModel() {
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // The tree starts at the start-up directory: `lang` and the language folders under it,
    // not the whole file system.
    const QString top = m_chooser.initDir();
    m_model->setRootPath(top);
    m_folders = new LanguageFolderModel(m_model, m_model);
    m_tree->setModel(m_folders);
    m_tree->setRootIndex(m_folders->index(top));
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_tree->hideColumn(column);
    // The folder that the cursor comes to is opened; the chooser ignores the one it shows.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    openFolder(current);
            });
    // The model reads and sorts folders in the background: keep the folder shown in view.
    connect(m_model, &QFileSystemModel::directoryLoaded, &m_scroll, qOverload<>(&QTimer::start));
    connect(m_model, &QAbstractItemModel::layoutChanged, &m_scroll, qOverload<>(&QTimer::start));
}

void LanguageWindow::open() {
    m_chooser.load();
    fitToContents();
    showCentred(*this);
}

void LanguageWindow::setCaption(const QString& control, const QString& text) {
    if (setControlCaption(*this, control, text) == m_seleziona)
        m_tree->setAccessibleName(visibleCaption(text));
}

void LanguageWindow::setToolTip(const QString& control, const QString& text) {
    setControlToolTip(*this, control, text);
}

void LanguageWindow::removeCloseCommand() {
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
}

void LanguageWindow::setTreePath(const QString& path) {
    const QModelIndex index = m_folders->index(path);
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        m_tree->expand(parent);
    m_tree->expand(index); // its sub-folders
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

void LanguageWindow::setOkEnabled(bool enabled) {
    m_ok->setEnabled(enabled);
}

void LanguageWindow::setFirstRunButtons(bool firstRun) {
    // The first run's captions are fixed English texts: left to right, whatever language
    // LANGUAGE.DRV may hold.
    if (firstRun)
        setLayoutDirection(Qt::LeftToRight);
    m_cancel->show();
    // On the first run the normal cancel lies hidden behind the first run's: neither the Tab
    // key nor its access key, the same as the one in front, may lead to it.
    m_cancel->setEnabled(!firstRun);
    m_firstRunCancel->setVisible(firstRun);
    m_firstRunCancel->raise();
}

void LanguageWindow::showPicture(const QString& file) {
    // Each step by itself, as the window has always done: a file that cannot be loaded
    // leaves every picture as it was.
    QPixmap background;
    if (background.load(file)) {
        m_background = background;
        update();
    }
    QPixmap picture;
    if (picture.load(file))
        m_picture1->setPixmap(picture);
    m_flag->setPixmap(m_picture1->pixmap());
}

void LanguageWindow::closeWindow() {
    m_closing = true;
    close();
}

void LanguageWindow::openFolder(const QModelIndex& index) {
    m_chooser.setPath(m_folders->filePath(index));
}

void LanguageWindow::refresh() {
    QFileSystemModel* old = m_model;
    QItemSelectionModel* oldSelection = m_tree->selectionModel();
    setUpModel();
    delete old; // and its tree's model with it
    delete oldSelection;
    setTreePath(m_chooser.path());
}

bool LanguageWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_tree->currentIndex().isValid()) {
            openFolder(m_tree->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LanguageWindow::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The background picture lies beneath the bars and the panel, in the corner where the
    // window's reading starts: top left, or top right in a right-to-left language.
    const QRect picture(QPoint(0, 0), m_background.deviceIndependentSize().toSize());
    painter.drawPixmap(QStyle::visualRect(layoutDirection(), rect(), picture).topLeft(),
                       m_background);
    painter.fillRect(m_topBar->geometry(), kOrange);
    painter.fillRect(m_bottomBar->geometry(), kOrange);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(m_panel->geometry(), kPanelRadius, kPanelRadius);
}

void LanguageWindow::closeEvent(QCloseEvent* event) {
    // Only the chooser's own buttons close it.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

} // namespace tavlin
