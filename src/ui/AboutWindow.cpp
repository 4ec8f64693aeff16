#include "AboutWindow.h"

#include "CaptionText.h"
#include "Ports.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace tavlin {

namespace {

const QColor kOrange(255, 167, 21);
constexpr int kTopBand = 64;
constexpr int kBottomBand = 40;
constexpr int kCaptionWidth = 150;
constexpr int kRowHeight = 18;

void setColours(QWidget* widget, const QColor& text, const QColor& background = {}) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

QFrame* addBand(QWidget* parent, const char* name, const QRect& geometry) {
    auto* band = new QFrame(parent);
    band->setObjectName(QString::fromLatin1(name));
    band->setGeometry(geometry);
    setColours(band, Qt::black, kOrange);
    return band;
}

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
    setFixedSize(Width, Height);
    setColours(this, Qt::white, Qt::black);

    addBand(this, "Shape1", QRect(0, 0, Width, kTopBand));
    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setPixmap(QPixmap(QStringLiteral(":/assets/banner.jpg")));
    banner->setGeometry(0, 2, 244, 60);

    const QString dash = QStringLiteral("-");
    int y = kTopBand + 8;
    addRow("Label12", QStringLiteral("Product version"), "lbl_Version", dash, y);
    addRow("Label1", QStringLiteral("Created by"), "Label2", QString::fromLatin1(kMakerName),
           y += kRowHeight);
    addRow("Label8", QStringLiteral("e-Mail"), "Label7", QString::fromLatin1(kMakerEmail),
           y += kRowHeight);
    addRow("Label5", QStringLiteral("Developed by"), "lbl_Copyright", dash, y += kRowHeight);
    addRow("Label3", QStringLiteral("Page product"), "Label4", QString::fromLatin1(kMakerWebSite),
           y += kRowHeight);
    y += 14; // the language rows stand apart
    addRow("Label11", QStringLiteral("Language driver version"), "lbl_DRVVersion", dash,
           y += kRowHeight);
    addRow("Label9", QStringLiteral("Language"), "lbl_DRVLanguage", dash, y += kRowHeight);
    addRow("Label10", QStringLiteral("Driver made by"), "lbl_DriverMade", dash, y += kRowHeight);

    const int bandTop = Height - kBottomBand;
    addBand(this, "Shape5", QRect(0, bandTop, Width, kBottomBand));
    auto* update = new QPushButton(QStringLiteral("internetUpdate..."), this);
    update->setObjectName(QStringLiteral("Command3"));
    update->setGeometry(8, bandTop + 7, 124, 26);
    addLink("WebLink2", QStringLiteral("Forum"), forumAddress(), 146);
    addLink("WebLink1", QStringLiteral("Spedire un bug report..."), bugReportAddress(), 198);
    auto* close = new QPushButton(QStringLiteral("&Chiudi"), this);
    close->setObjectName(QStringLiteral("Command1"));
    QFont bold = close->font();
    bold.setBold(true);
    close->setFont(bold);
    close->setGeometry(Width - 92, bandTop + 7, 84, 26);

    connect(update, &QPushButton::clicked, this, &AboutWindow::startUpdate);
    connect(close, &QPushButton::clicked, this, &AboutWindow::closeAndShowMain);

    // The load: the language rows and captions, then the version and the copyright.
    CaptionBinding::Get_Language_About(table, *this);
    setCaption(QStringLiteral("lbl_Version"), versionText(kProgramVersion));
    setCaption(QStringLiteral("lbl_Copyright"), QString::fromLatin1(kLegalCopyright));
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

QLabel* AboutWindow::addRow(const char* captionName, const QString& caption, const char* valueName,
                            const QString& value, int y) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QString::fromLatin1(captionName));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(0, y, kCaptionWidth, kRowHeight);
    setColours(label, Qt::white);
    auto* text = new QLabel(value, this);
    text->setObjectName(QString::fromLatin1(valueName));
    text->move(kCaptionWidth + 10, y);
    text->setMinimumHeight(kRowHeight);
    setColours(text, Qt::yellow);
    text->adjustSize();
    return text;
}

QLabel* AboutWindow::addLink(const char* name, const QString& caption, const QString& address,
                             int x) {
    auto* link = new QLabel(linkHtml(caption, address), this);
    link->setObjectName(QString::fromLatin1(name));
    link->setProperty("address", address);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setOpenExternalLinks(false);
    link->move(x, Height - kBottomBand + 12);
    link->adjustSize();
    connect(link, &QLabel::linkActivated, this,
            [](const QString& target) { QDesktopServices::openUrl(QUrl(target)); });
    return link;
}

void AboutWindow::open() {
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
    if (label)
        label->adjustSize();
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
