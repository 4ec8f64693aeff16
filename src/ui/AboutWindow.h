#pragma once

#include "CaptionBinding.h"
#include "Version.h"

#include <QWidget>

class QGridLayout;
class QLabel;

namespace tavlin {

class LanguageTable;
class MainWindowPort;
class MessageBoxes;

/// The About window `About`: borderless, black, centred, 432 x 279 or as much larger as its
/// texts need in the desktop's font. It shows the version,
/// the maker's details, the copyright text and the details of the active language file,
/// links to the maker's bug-report and forum pages, and starts the maker's update program.
/// Each opening is a new window, bound to the language that is active then; its Close
/// button destroys it and brings the main window back.
class AboutWindow : public QWidget, public CaptionSink {
    Q_OBJECT
public:
    /// The design's size: the least the window has.
    static constexpr int Width = 432;
    static constexpr int Height = 279;
    /// The update program, looked for only in the folder given (Tavlin's own folder).
    static constexpr const char* UpdateProgram = "fetchver";

    /// `updateFolder` is where the update program is looked for: Tavlin's own folder.
    AboutWindow(LanguageTable& table, MainWindowPort& mainWindow, MessageBoxes& messages,
                QString updateFolder, QWidget* parent = nullptr);

    /// "major.minor.revision", with " BETA" when the major version is 0.
    static QString versionText(const ProgramVersion& version);
    /// The maker's pages that the two links open.
    static QString bugReportAddress();
    static QString forumAddress();
    /// The update program in `folder` ("fetchver", then "fetchver.exe"), as an absolute
    /// path; empty when there is none that can run.
    static QString findUpdateProgram(const QString& folder);

    /// Shows the window centred on the screen.
    void open();

    void setCaption(const QString& control, const QString& text) override;
    using QWidget::setToolTip;
    void setToolTip(const QString& control, const QString& text) override;

protected:
    bool event(QEvent* event) override;

private:
    /// A row of a right-aligned white caption and a yellow value, below the rows so far.
    void addRow(const char* captionName, const QString& caption, const char* valueName,
                const QString& value);
    QLabel* addLink(QWidget* band, const char* name, const QString& caption,
                    const QString& address);
    void fitToContents();
    void startUpdate();
    void closeAndShowMain();

    MainWindowPort& m_mainWindow;
    MessageBoxes& m_messages;
    QString m_updateFolder;
    QGridLayout* m_rows = nullptr;
};

} // namespace tavlin
