#pragma once

#include "CaptionBinding.h"
#include "LanguageTable.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tavlin {

class AppState;
class LanguageTable;
class MainWindowPort;
class MessageBoxes;
class ProcessControl;
class TrayPort;

/// What the language chooser asks of its window. Captions arrive through CaptionSink.
class LanguageChooserView : public CaptionSink {
public:
    /// Takes the close command away from the window: it is left only through its buttons.
    virtual void removeCloseCommand() = 0;
    /// The folder tree `Dir1` shows `path` (its ancestors and its sub-folders).
    virtual void setTreePath(const QString& path) = 0;
    /// OK (`Command1`) available or not.
    virtual void setOkEnabled(bool enabled) = 0;
    /// Normal mode shows `Command2` and hides `Command3`; the first run shows both, with
    /// `Command3` in front.
    virtual void setFirstRunButtons(bool firstRun) = 0;
    /// Loads the picture file as the window's background, into `Picture1` and from there
    /// onto `img_Flag`. A file that cannot be loaded changes nothing that is shown.
    virtual void showPicture(const QString& file) = 0;
    /// Closes and destroys the window; the chooser object goes with it.
    virtual void closeWindow() = 0;
};

/// The language chooser: the user opens language folders under `lang` of InitDir; OK copies
/// the folder's language file to LANGUAGE.DRV in InitDir and applies it. It opens in normal
/// mode, or in first-run mode when the marker START.1ST lies in InitDir: fixed English
/// captions, cancel ends the program, and a successful OK puts the tray icon up and deletes
/// the marker.
///
/// The folder shown is kept here, not in the process's current directory: browsing does
/// not move the folder in which other parts of the program (the options file) open their
/// files. Closing the chooser makes InitDir the current directory, as it was when it opened.
class LanguageChooser {
public:
    static constexpr const char* MarkerName = "START.1ST";
    static constexpr const char* FolderName = "lang";
    /// The failure message of OK.
    static constexpr int FailureLine = 192;
    /// The line naming the active language, which is also its folder's name.
    static constexpr int LanguageNameLine = LanguageTable::NameLine;

    struct Services {
        AppState& state;
        LanguageTable& table;
        MessageBoxes& messages;
        ProcessControl& process;
        TrayPort& tray;
        MainWindowPort& mainWindow;
        /// Binds the main window's captions again (and the tray menu's submenu title).
        std::function<void()> bindMain;
    };

    LanguageChooser(Services services, LanguageChooserView& view);

    /// The window's load: picks the mode, sets the captions and the flag and opens `lang`.
    /// Every step that fails is skipped.
    void load();
    /// A new path for `Dir1` (a double-click, or the load). A path that is no folder is
    /// ignored; a path that differs from the one shown runs the folder change.
    void setPath(const QString& path);
    /// The flag of the active language: lang/Name/Name_2.jpg under InitDir, Name being line 5.
    /// Shown only when Name is a plain folder name.
    void Get_Flag();
    /// OK: installs the first language file of the folder shown. On any failure the
    /// message of line 192 is shown and the program ends, without removing the tray icon.
    void Change_Language();
    /// Cancel in normal mode (`Command2`): closes the chooser and shows the main window.
    void cancel();
    /// Cancel in first-run mode (`Command3`): ends the program at once, without removing
    /// the tray icon; nothing is written.
    void endProgram();

    bool firstRun() const { return m_firstRun; }
    /// The folder that `Dir1` shows.
    const QString& path() const { return m_path; }
    /// The "*.drv" files of the folder shown, by name, sorted without regard to case.
    const QStringList& File1() const { return m_file1; }
    /// The "*.jpg" files of the folder shown, sorted the same way.
    const QStringList& File2() const { return m_file2; }
    bool okEnabled() const { return m_okEnabled; }

    /// True when `name` can stand in a path as one folder or file name: not empty, no
    /// separator, no "..".
    static bool isPlainName(const QString& name);
    /// Ordinary, not hidden files of `dir` matching `pattern` in any case, sorted by name.
    static QStringList listFiles(const QString& dir, const QString& pattern);
    /// The line of a language file that names the language in its own words.
    static constexpr int OwnNameLine = 4;
    /// The name that the folder `dir` is shown by: when it holds a language file, the
    /// language's name in its own words (line 4 of its first "*.drv", spaces trimmed: "Deutsch",
    /// "Русский", "日本語"); otherwise, or when that line is blank or missing, the folder's name.
    static QString shownName(const QString& dir);

    /// Replaces the deletion of the first-run marker, so that tests can make it fail.
    void setMarkerRemover(std::function<bool(const QString&)> remove) {
        m_removeMarker = std::move(remove);
    }

    /// The start-up directory, which holds `lang`.
    QString initDir() const;

private:
    void folderChange();
    void setOkEnabled(bool enabled);
    /// Closes the chooser: InitDir becomes the current directory, the main window shows.
    void close();
    /// The failure message of line 192, then the end of the program.
    void fail();
    bool installLanguageFile();

    Services m_services;
    LanguageChooserView& m_view;
    bool m_firstRun = false;
    bool m_okEnabled = false;
    QString m_path;
    QStringList m_file1;
    QStringList m_file2;
    std::function<bool(const QString&)> m_removeMarker;
};

} // namespace tavlin
