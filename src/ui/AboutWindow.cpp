#include "AboutWindow.h"

#include "CaptionText.h"
#include "KeyboardAccess.h"
#include "Ports.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tavlin {

namespace {

const QColor kOrange(255, 167, 21);
// The design's measures in pixels, at its font: each is a least size, which grows when the
// desktop's font needs more room.
constexpr int kTopBand = 64; // the banner's band: the 60-pixel banner and 2 above and below
constexpr int kBannerMargin = 2;
constexpr int kRowsTop = 8;        // below the top band
constexpr int kRowHeight = 18;     // each caption and value row
constexpr int kGroupGap = 14;      // between the maker's rows and the language rows
constexpr int kRowsBottom = 9;     // above the bottom band
constexpr int kCaptionRight = 150; // where the right-aligned captions end
constexpr int kColumnGap = 10;     // between a caption and its value
constexpr int kSide = 8;           // the inner margin at the sides
constexpr int kBandMargin = 7;     // above and below the bottom band's buttons
constexpr int kLinkGap = 14;       // between the bottom band's controls
const QSize kUpdateButton(124, 26);
const QSize kCloseButton(84, 26);

void setColours(QWidget* widget, const QColor& text, const QColor& background = {}) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

/// An orange band across the window, which keeps the height its contents need.
QFrame* addBand(QWidget* parent, const char* name) {
    auto* band = new QFrame(parent);
    band->setObjectName(QString::fromLatin1(name));
    band->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setColours(band, Qt::black, kOrange);
    return band;
}

/// A link that the Tab key selects as it arrives, so that the focus shows on the link at once
/// and Enter opens it; a label with links otherwise takes one more Tab to select its link.
class LinkLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLabel::focusInEvent(event);
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            QLabel::focusNextPrevChild(event->reason() == Qt::TabFocusReason);
    }
};

QString linkHtml(const QString& caption, const QString& address) {
    return QStringLiteral("<a href=\"%1\" style=\"color:#000080\">%2</a>")
        .arg(address.toHtmlEscaped(), caption.toHtmlEscaped());
}

} // namespace

AboutWindow::AboutWindow(LanguageTable& table, MainWindowPort& mainWindow, MessageBoxes& messages,
                         QString updateFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_mainWindow(mainWindow),
      m_messages(messages), m_updateFolder(std::move(updateFolder)) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QString::fromLatin1(kMakerName));
    setAttribute(Qt::WA_DeleteOnClose);
    setColours(this, Qt::white, Qt::black);

    // Top to bottom: the banner's band, the rows, the band of buttons and links. Every text
    // is in the desktop's font; the layout gives each control the room its text needs.
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);

    QFrame* top = addBand(this, "Shape1");
    top->setMinimumHeight(kTopBand);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, kBannerMargin, 0, kBannerMargin);
    auto* banner = new QLabel(top);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setPixmap(QPixmap(QStringLiteral(":/assets/banner.jpg")));
    topLayout->addWidget(banner);
    topLayout->addStretch(1);
    window->addWidget(top);

    m_rows = new QGridLayout;
    m_rows->setContentsMargins(kSide, kRowsTop, kSide, 0);
    m_rows->setHorizontalSpacing(kColumnGap);
    m_rows->setVerticalSpacing(0);
    m_rows->setColumnMinimumWidth(0, kCaptionRight - kSide);
    m_rows->setColumnStretch(1, 1);
    const QString dash = QStringLiteral("-");
    addRow("Label12", QStringLiteral("Product version"), "lbl_Version", dash);
    addRow("Label1", QStringLiteral("Created by"), "Label2", QString::fromLatin1(kMakerName));
    addRow("Label8", QStringLiteral("e-Mail"), "Label7", QString::fromLatin1(kMakerEmail));
    addRow("Label5", QStringLiteral("Developed by"), "lbl_Copyright", dash);
    addRow("Label3", QStringLiteral("Page product"), "Label4", QString::fromLatin1(kMakerWebSite));
    // The language rows stand apart.
    m_rows->setRowMinimumHeight(m_rows->rowCount(), kGroupGap);
    addRow("Label11", QStringLiteral("Language driver version"), "lbl_DRVVersion", dash);
    addRow("Label9", QStringLiteral("Language"), "lbl_DRVLanguage", dash);
    addRow("Label10", QStringLiteral("Driver made by"), "lbl_DriverMade", dash);
    window->addLayout(m_rows);
    window->addStretch(1);
    window->addSpacing(kRowsBottom);

    QFrame* bottom = addBand(this, "Shape5");
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(kSide, kBandMargin, kSide, kBandMargin);
    bottomLayout->setSpacing(kLinkGap);
    auto* update = new QPushButton(QStringLiteral("internetUpdate..."), bottom);
    update->setObjectName(QStringLiteral("Command3"));
    update->setMinimumSize(kUpdateButton);
    bottomLayout->addWidget(update);
    bottomLayout->addWidget(addLink(bottom, "WebLink2", QStringLiteral("Forum"), forumAddress()));
    bottomLayout->addWidget(addLink(bottom, "WebLink1", QStringLiteral("Spedire un bug report..."),
                                    bugReportAddress()));
    bottomLayout->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Chiudi"), bottom);
    close->setObjectName(QStringLiteral("Command1"));
    close->setMinimumSize(kCloseButton);
    QFont bold; // bold in whatever font the window has
    bold.setBold(true);
    close->setFont(bold);
    bottomLayout->addWidget(close);
    window->addWidget(bottom);

    connect(update, &QPushButton::clicked, this, &AboutWindow::startUpdate);
    connect(close, &QPushButton::clicked, this, &AboutWindow::closeAndShowMain);

    // The keyboard: the bottom band from left to right; Enter presses the button that has the
    // focus, and Escape closes the window as its Close button does.
    setReadingOrder(*this, {QStringLiteral("Command3"), QStringLiteral("WebLink2"),
                            QStringLiteral("WebLink1"), QStringLiteral("Command1")});
    enterPressesFocusedButton(*this);
    escapeClicks(*this, [close] { return close; });

    // The load: the language rows and captions, then the version and the copyright.
    CaptionBinding::Get_Language_About(table, *this);
    setCaption(QStringLiteral("lbl_Version"), versionText(kProgramVersion));
    setCaption(QStringLiteral("lbl_Copyright"), QString::fromLatin1(kLegalCopyright));
    fitToContents();
}

QString AboutWindow::versionText(const ProgramVersion& version) {
    QString text =
        QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision);
    if (version.major == 0)
        text += QStringLiteral(" BETA");
    return text;
}

QString AboutWindow::bugReportAddress() {
    return QString::fromLatin1(kMakerWebSite) + QStringLiteral("/bugreport.htm");
}

QString AboutWindow::forumAddress() {
    return QString::fromLatin1(kMakerWebSite) + QStringLiteral("/forum");
}

QString AboutWindow::findUpdateProgram(const QString& folder) {
    const QString name = QString::fromLatin1(UpdateProgram);
    for (const QString& file : {name, name + QStringLiteral(".exe")}) {
        const QFileInfo info(QDir(folder).filePath(file));
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return {};
}

void AboutWindow::addRow(const char* captionName, const QString& caption, const char* valueName,
                         const QString& value) {
    const int row = m_rows->rowCount();
    auto* label = new QLabel(caption, this);
    label->setObjectName(QString::fromLatin1(captionName));
    label->setTextFormat(Qt::PlainText); // captions and values come from language files
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumHeight(kRowHeight);
    setColours(label, Qt::white);
    m_rows->addWidget(label, row, 0);
    // The value is as wide as its text.
    auto* text = new QLabel(value, this);
    text->setObjectName(QString::fromLatin1(valueName));
    text->setTextFormat(Qt::PlainText);
    text->setMinimumHeight(kRowHeight);
    setColours(text, Qt::yellow);
    m_rows->addWidget(text, row, 1, Qt::AlignLeft);
}

QLabel* AboutWindow::addLink(QWidget* band, const char* name, const QString& caption,
                             const QString& address) {
    auto* link = new LinkLabel(linkHtml(caption, address), band);
    link->setObjectName(QString::fromLatin1(name));
    link->setProperty("address", address);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setOpenExternalLinks(false);
    connect(link, &QLabel::linkActivated, this,
            [](const QString& target) { QDesktopServices::openUrl(QUrl(target)); });
    return link;
}

void AboutWindow::fitToContents() {
    // Borderless and not resizable by the user: exactly the size the texts need, and never
    // smaller than the design.
    setFixedSize(QSize(Width, Height).expandedTo(layout()->sizeHint()));
}

bool AboutWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // A caption or the desktop's font changed: the texts may need another size.
    if (event->type() == QEvent::LayoutRequest)
        fitToContents();
    return handled;
}

void AboutWindow::open() {
    fitToContents();
    showCentred(*this);
}

void AboutWindow::setCaption(const QString& control, const QString& text) {
    // The links carry their address; their caption becomes the link's text.
    auto* label = findChild<QLabel*>(control);
    const QVariant address = label ? label->property("address") : QVariant();
    if (address.isValid())
        label->setText(linkHtml(text, address.toString()));
    else
        setControlCaption(*this, control, text);
}

void AboutWindow::setToolTip(const QString& control, const QString& text) {
    setControlToolTip(*this, control, text);
}

void AboutWindow::startUpdate() {
    // Only Tavlin's own folder is searched, and the program is started by its absolute path
    // without a shell: no other folder's "fetchver" can be started in its place.
    const QString program = findUpdateProgram(m_updateFolder);
    if (!program.isEmpty() && QProcess::startDetached(program, {}))
        return;
    m_messages.show(MessageIcon::Exclamation,
                    QStringLiteral("The update program %1 could not be started.")
                        .arg(QDir::toNativeSeparators(
                            QDir(m_updateFolder).filePath(QString::fromLatin1(UpdateProgram)))));
}

void AboutWindow::closeAndShowMain() {
    close(); // destroyed once control returns to the event loop
    m_mainWindow.setNormalState();
    m_mainWindow.show();
}

} // namespace tavlin
