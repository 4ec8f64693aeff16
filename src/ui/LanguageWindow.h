#pragma once

#include "LanguageChooser.h"
#include "LanguageFolderModel.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QFileSystemModel;
class QItemSelectionModel;
class QLabel;
class QModelIndex;
class QPushButton;
class QTreeView;

namespace tavlin {

/// The language chooser window `Language`, "Language Changer": a fixed tool window, black
/// with orange bars at the top and bottom, the folder tree `Dir1` on a white rounded panel,
/// the flag `img_Flag`, OK (`Command1`), refresh (`cmd_Refresh`) and the two cancel buttons
/// (`Command2` normal, `Command3` first run). It has no close command of its own: it is
/// left only through its buttons, and destroys itself when it closes. Its texts are in the
/// desktop's font, and it is 320 x 360 or as much larger as they need.
///
/// The tree shows the folders under the start-up folder, language folders by their own names
/// and sorted (LanguageFolderModel). A folder is opened when the tree's cursor comes to it, by
/// a click, the arrow keys or the first letters of its name typed, so that its picture shows
/// and OK installs it; a double-click and Enter open it too.
class LanguageWindow : public QWidget, public LanguageChooserView {
    Q_OBJECT
public:
    /// The design's size: the least the window has.
    static constexpr int Width = 320;
    static constexpr int Height = 360;

    explicit LanguageWindow(LanguageChooser::Services services, QWidget* parent = nullptr);

    /// Runs the load, then shows the window centred on the screen.
    void open();
    LanguageChooser& chooser() { return m_chooser; }
    /// The background picture, drawn at its natural size at the top left corner.
    const QPixmap& background() const { return m_background; }
    /// The folders as the file system has them.
    QFileSystemModel* folderModel() const { return m_model; }
    /// The folders as the tree shows them: language folders by their own names, sorted.
    LanguageFolderModel* shownFolders() const { return m_folders; }

    void setCaption(const QString& control, const QString& text) override;
    using QWidget::setToolTip;
    void setToolTip(const QString& control, const QString& text) override;
    void removeCloseCommand() override;
    void setTreePath(const QString& path) override;
    void setOkEnabled(bool enabled) override;
    void setFirstRunButtons(bool firstRun) override;
    void showPicture(const QString& file) override;
    void closeWindow() override;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTopBar();
    void buildPanel();
    void buildBottomBar();
    /// The header in proportion to the window's font, as the design has it.
    void applyFonts();
    /// The design's size, or as much larger as the layout needs.
    void fitToContents();
    void openFolder(const QModelIndex& index);
    /// Re-reads the folder tree; the folder shown stays, so no folder change runs.
    void refresh();
    void setUpModel();

    QWidget* m_topBar = nullptr;    ///< where the orange top bar is painted
    QWidget* m_panel = nullptr;     ///< where the white rounded panel is painted
    QWidget* m_bottomBar = nullptr; ///< where the orange bottom bar is painted
    QLabel* m_lingua = nullptr;
    QLabel* m_seleziona = nullptr;
    QTreeView* m_tree = nullptr;
    QFileSystemModel* m_model = nullptr;
    LanguageFolderModel* m_folders = nullptr;
    QLabel* m_flag = nullptr;
    QLabel* m_picture1 = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_firstRunCancel = nullptr;
    QPushButton* m_refresh = nullptr;
    QPixmap m_background;
    QTimer m_scroll; ///< brings the folder shown into view once the tree has settled
    bool m_closing = false;
    LanguageChooser m_chooser; // last: its view is this window
};

} // namespace tavlin
