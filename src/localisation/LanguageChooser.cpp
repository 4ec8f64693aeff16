/*
 * Drives the language chooser window. load picks normal or first-run mode from the marker in
 * InitDir, sets captions and opens lang; setPath keeps the folder shown in m_path and, when it
 * changes, folderChange lists its .drv and .jpg files and enables OK only when a .drv is there.
 * Change_Language copies that folder's first .drv over LANGUAGE.DRV, reloads the table and rebinds
 * the main window, and on a first run shows the tray icon and deletes the marker; any failure
 * shows a table message and ends the process.
 */
#include "LanguageChooser.h"

#include "AppState.h"
#include "FileNames.h"
#include "FileReplace.h"
#include "LanguageTable.h"
#include "Ports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavlin {

// The path is cleaned and absolute so that setPath can tell the same folder written two ways from
// a new one.
LanguageChooser::LanguageChooser(Services services, LanguageChooserView& view)
    : m_services(std::move(services)), m_view(view),
      m_removeMarker([](const QString& file) { return QFile::remove(file); }) {
    // Dir1 starts on the folder the program started in.
    m_path = QDir::cleanPath(QFileInfo(initDir()).absoluteFilePath());
}

// Read at each call: with an empty InitDir the answer follows the process's current directory.
QString LanguageChooser::initDir() const {
    return m_services.state.InitDir.isEmpty() ? QDir::currentPath() : m_services.state.InitDir;
}

// "French" passes; "", "a/b", "a\\b" and "../x" fail.
bool LanguageChooser::isPlainName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QStringLiteral(".."));
}

QStringList LanguageChooser::listFiles(const QString& dir, const QString& pattern) {
    // QDir::Files without QDir::Hidden: ordinary files only. Name filters ignore case.
    return QDir(dir).entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString LanguageChooser::shownName(const QString& dir) {
    const QStringList files = listFiles(dir, QStringLiteral("*.drv"));
    if (!files.isEmpty()) {
        const QStringList lines = LanguageTable::readFile(QDir(dir).filePath(files.first()));
        if (lines.size() > OwnNameLine) {
            const QString name = lines.at(OwnNameLine).trimmed();
            if (!name.isEmpty())
                return name;
        }
    }
    return QFileInfo(dir).fileName();
}

void LanguageChooser::load() {
    m_view.setTreePath(m_path);
    m_view.setOkEnabled(false);
    m_view.removeCloseCommand();
    const QString dir = initDir();
    // Decided once here; Change_Language checks the disk again.
    m_firstRun = fileExistsNoCase(dir, QString::fromLatin1(MarkerName));
    const QString lang = findNoCase(dir, QString::fromLatin1(FolderName));

    if (!m_firstRun) {
        // The flag is shown before lang is opened, so a picture found there replaces it.
        CaptionBinding::Get_Language_Language(m_services.table, m_view);
        Get_Flag();
        setPath(lang);
        m_view.setFirstRunButtons(false);
        return;
    }
    setPath(lang);
    // The first run may have no language file yet: fixed English captions.
    m_view.setCaption(QStringLiteral("lbl_Lingua"), QStringLiteral("Choose your language!"));
    m_view.setCaption(QStringLiteral("lbl_Seleziona"), QStringLiteral("Languages"));
    m_view.setCaption(QStringLiteral("Command1"), QStringLiteral("&OK"));
    m_view.setCaption(QStringLiteral("Command2"), QStringLiteral("&Cancel"));
    m_view.setCaption(QStringLiteral("cmd_Refresh"), QStringLiteral("Refres&h"));
    m_view.setFirstRunButtons(true);
}

void LanguageChooser::setPath(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return; // the tree keeps the folder it shows
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    if (absolute == m_path)
        return;
    m_path = absolute;
    m_view.setTreePath(m_path);
    folderChange();
}

void LanguageChooser::folderChange() {
    m_file1 = listFiles(m_path, QStringLiteral("*.drv"));
    m_file2 = listFiles(m_path, QStringLiteral("*.jpg"));
    // The picture list is still refreshed, but OK stays off.
    if (m_file1.isEmpty()) {
        // The pictures shown stay as they are.
        setOkEnabled(false);
        return;
    }
    setOkEnabled(true);
    // A language folder without pictures keeps the pictures shown.
    if (!m_file2.isEmpty())
        m_view.showPicture(QDir(m_path).filePath(m_file2.first()));
}

void LanguageChooser::setOkEnabled(bool enabled) {
    m_okEnabled = enabled;
    m_view.setOkEnabled(enabled);
}

void LanguageChooser::Get_Flag() {
    const QString name = m_services.table.LineText(LanguageNameLine);
    // Line 5 comes from a file anyone can write: it names a folder under lang, nothing else.
    if (!isPlainName(name))
        return;
    const QString lang = findNoCase(initDir(), QString::fromLatin1(FolderName));
    const QString folder = findNoCase(lang, name);
    m_view.showPicture(findNoCase(folder, name + QStringLiteral("_2.jpg")));
}

bool LanguageChooser::installLanguageFile() {
    if (m_file1.isEmpty())
        return false;
    QFile source(QDir(m_path).filePath(m_file1.first()));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    // Replaced as a whole: a failed copy leaves the previous language file.
    return replaceFile(findNoCase(initDir(), QString::fromLatin1(LanguageTable::FileName)), bytes);
}

void LanguageChooser::Change_Language() {
    const QString dir = initDir();
    // The copy comes first; only then is InitDir made current, and the table is reloaded from it.
    if (!installLanguageFile() || !QDir::setCurrent(dir))
        return fail();
    m_services.table.Set_Language(dir);
    if (m_services.bindMain)
        m_services.bindMain();
    // The tray icon goes up before the removal, so a failed removal ends the program with the icon
    // shown.
    if (fileExistsNoCase(dir, QString::fromLatin1(MarkerName))) {
        m_services.tray.ShowIcon();
        if (!m_removeMarker(findNoCase(dir, QString::fromLatin1(MarkerName))))
            return fail();
    }
    close();
}

void LanguageChooser::fail() {
    m_services.messages.show(MessageIcon::Error, m_services.table.numberedMessage(FailureLine));
    // What was done stays done; the tray icon is left as it is.
    m_services.process.endNow();
}

void LanguageChooser::cancel() {
    QDir::setCurrent(initDir());
    close();
    m_services.mainWindow.show();
}

void LanguageChooser::endProgram() {
    m_services.process.endNow();
}

// closeWindow comes last, since the view destroys the chooser along with its window.
void LanguageChooser::close() {
    QDir::setCurrent(initDir());
    m_services.mainWindow.show();
    m_view.closeWindow();
}

} // namespace tavlin
