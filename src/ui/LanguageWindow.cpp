#include "LanguageWindow.h"

#include "CaptionText.h"

#include <QCloseEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>

namespace tavlin {

namespace {

const QColor kOrange(255, 167, 21);
constexpr int kPanelRadius = 10;
const QRect kPanel(12, 70, 296, 214);

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

LanguageWindow::LanguageWindow(LanguageChooser::Services services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_chooser(std::move(services), *this) {
    setObjectName(QStringLiteral("Language"));
    setWindowTitle(QStringLiteral("Language Changer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Width, Height);

    m_lingua = new QLabel(QStringLiteral("Choose your language!"), this);
    m_lingua->setObjectName(QStringLiteral("lbl_Lingua"));
    QFont header(QStringLiteral("Arial"));
    header.setPointSizeF(15.75);
    header.setBold(true);
    header.setItalic(true);
    m_lingua->setFont(header);
    setTextColour(m_lingua, Qt::yellow);
    m_lingua->setGeometry(10, 4, Width - 20, TopBarHeight - 8);

    m_seleziona = new QLabel(QStringLiteral("Languages"), this);
    m_seleziona->setObjectName(QStringLiteral("lbl_Seleziona"));
    QFont bold = font();
    bold.setBold(true);
    m_seleziona->setFont(bold);
    setTextColour(m_seleziona, kOrange);
    m_seleziona->setGeometry(16, TopBarHeight + 8, Width - 32, 20);

    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("Dir1"));
    m_tree->setGeometry(kPanel.adjusted(8, 8, -8, -8));
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setHeaderHidden(true);
    // A double-click opens the folder; expansion follows the folder shown.
    m_tree->setExpandsOnDoubleClick(false);
    m_scroll.setSingleShot(true);
    m_scroll.setInterval(0);
    connect(&m_scroll, &QTimer::timeout, this, [this] {
        m_tree->scrollTo(m_tree->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    setUpModel();
    connect(m_tree, &QTreeView::doubleClicked, this, &LanguageWindow::openFolder);

    m_ok = makeButton(this, "Command1", QStringLiteral("&OK"), QRect(122, 292, 90, 24));
    m_ok->setFont(bold);
    m_ok->setEnabled(false);
    m_refresh =
        makeButton(this, "cmd_Refresh", QStringLiteral("Refres&h"), QRect(218, 292, 90, 24));

    const QRect cancel(Width - 96, Height - BottomBarHeight + 9, 84, 26);
    m_cancel = makeButton(this, "Command2", QStringLiteral("&Cancel"), cancel);
    m_firstRunCancel = makeButton(this, "Command3", QStringLiteral("&Cancel"), cancel);
    m_firstRunCancel->raise();

    m_flag = new QLabel(this);
    m_flag->setObjectName(QStringLiteral("img_Flag"));
    m_flag->move(10, Height - BottomBarHeight + 9);
    m_picture1 = new QLabel(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->hide();

    connect(m_ok, &QPushButton::clicked, this, [this] { m_chooser.Change_Language(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_chooser.cancel(); });
    connect(m_firstRunCancel, &QPushButton::clicked, this, [this] { m_chooser.endProgram(); });
    connect(m_refresh, &QPushButton::clicked, this, &LanguageWindow::refresh);
}

void LanguageWindow::setUpModel() {
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // The tree starts at the start-up directory: `lang` and the language folders under it,
    // not the whole file system.
    const QString top = m_chooser.initDir();
    m_model->setRootPath(top);
    m_tree->setModel(m_model);
    m_tree->setRootIndex(m_model->index(top));
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    // The model reads and sorts folders in the background: keep the folder shown in view.
    connect(m_model, &QFileSystemModel::directoryLoaded, &m_scroll, qOverload<>(&QTimer::start));
    connect(m_model, &QAbstractItemModel::layoutChanged, &m_scroll, qOverload<>(&QTimer::start));
}

void LanguageWindow::open() {
    m_chooser.load();
    showCentred(*this);
}

void LanguageWindow::setCaption(const QString& control, const QString& text) {
    setControlCaption(*this, control, text);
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
    const QModelIndex index = m_model->index(path);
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
    m_cancel->show();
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
    m_flag->adjustSize();
}

void LanguageWindow::closeWindow() {
    m_closing = true;
    close();
}

void LanguageWindow::openFolder(const QModelIndex& index) {
    m_chooser.setPath(m_model->filePath(index));
}

void LanguageWindow::refresh() {
    QFileSystemModel* old = m_model;
    setUpModel();
    delete old;
    setTreePath(m_chooser.path());
}

void LanguageWindow::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The background picture lies beneath the bars and the panel.
    painter.drawPixmap(0, 0, m_background);
    painter.fillRect(0, 0, Width, TopBarHeight, kOrange);
    painter.fillRect(0, Height - BottomBarHeight, Width, BottomBarHeight, kOrange);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(kPanel, kPanelRadius, kPanelRadius);
}

void LanguageWindow::closeEvent(QCloseEvent* event) {
    // Only the chooser's own buttons close it.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

} // namespace tavlin
