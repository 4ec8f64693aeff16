#pragma once

#include "AppState.h"
#include "CaptionBinding.h"
#include "LogHover.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tavlin {

class ActivityLog;
class LanguageTable;
class LevelWatcher;
class MemorySampler;
class RunPanel;
class Shape;

/// The main window `Main`: memory details, optimisation, configuration, the load graph's
/// frame and the activity log, switched by four flat picture buttons. Its widgets show and
/// edit the application state and the state of the other parts; they hold none of their
/// own. The window is created hidden; minimising it and its title-bar close ask for it to go
/// into the tray. Actions that belong to other parts leave it as signals.
class MainWindow : public QWidget, public CaptionSink {
    Q_OBJECT
public:
    /// Client area in logical pixels.
    static constexpr int ClientWidth = 362;
    static constexpr int ClientHeight = 465;
    /// Orange of the bands and markers.
    static constexpr QRgb Orange = 0xFFFFA715;
    /// Characters the user can type into the fields; texts set by the program may be longer.
    static constexpr int TxtMBLength = 6;
    static constexpr int LevelLength = 2;
    static constexpr int Text1Length = 4;

    MainWindow(AppState& state, MemorySampler& sampler, LevelWatcher& watcher, ActivityLog& log,
               LanguageTable& language, RunPanel& runPanel, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Empty container inside the graph panel; the load graph is placed into it.
    QWidget* graphHost() const { return m_graphHost; }

    /// Caption of the child named `control`: group box title, label or button text.
    /// Names that the window does not hold are ignored.
    void setCaption(const QString& control, const QString& text) override;
    void setToolTip(const QString& control, const QString& text) override;
    using QWidget::setToolTip;

signals:
    /// The language button was clicked; the window is already hidden.
    void languageRequested();
    /// The About picture was clicked; the window is already hidden.
    void aboutRequested();
    /// The close button: the program is to end.
    void closeRequested();
    /// The optimise button, for a run of the size in txtMB.
    void goClicked();
    /// The user picked entry `index` of the size list.
    void sizeChosen(int index);
    /// The save button of the configuration panel.
    void saveClicked();
    /// The user minimised the window or closed it from its title bar: it is to go into the
    /// tray (or stay minimised in the task bar where no tray host shows the icon).
    void toTrayRequested();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction, one panel at a time (MainWindowPanels.cpp).
    void buildControls();
    void buildHeader();
    void buildDetailsPanel();
    void buildOptimisePanel();
    void buildConfigPanel();
    void buildGraphPanel();
    void buildLogPanel();
    void buildFooter();
    void buildOffscreenFields();
    void applyFonts();
    /// The text a field shows; `typedLength` is what the user may type, a longer text that
    /// the program sets is shown whole.
    static void showText(QLineEdit* edit, int typedLength, const QString& text);
    void connectField(QLineEdit* edit, int typedLength, void (AppState::*setter)(const QString&),
                      AppState::Field field);
    void connectCheck(QCheckBox* box, void (AppState::*setter)(int), AppState::Field field);

    // The window's own handlers.
    void CoolButton1_Click();
    void CoolButton2_Click();
    void CoolButton3_Click();
    void CoolButton4_Click();
    void Image2_Click();
    void Command4_Click();
    void lst_Log_MouseMove(double y);

    // Showing the state of the other parts.
    void connectState();
    void showField(AppState::Field field);
    void showRow(int row);
    void showRunPanel();
    void showProgressValue(int value);

    AppState& m_state;
    MemorySampler& m_sampler;
    LevelWatcher& m_watcher;
    ActivityLog& m_log;
    LanguageTable& m_language;
    RunPanel& m_runPanel;
    LogHover m_hover;
    bool m_placed = false;

    std::array<QToolButton*, 4> m_coolButton{};
    std::array<Shape*, 4> m_marker{};
    QLabel* m_image2 = nullptr;
    QPushButton* m_command1 = nullptr;

    QGroupBox* m_frame1 = nullptr;
    std::array<QLabel*, 9> m_caption{};
    std::array<QLabel*, 8> m_memStat{};
    QProgressBar* m_progressBar2 = nullptr;

    QGroupBox* m_frame2 = nullptr;
    QLineEdit* m_txtMB = nullptr;
    QPushButton* m_cbFree = nullptr;
    QComboBox* m_combo1 = nullptr;
    QLabel* m_lblCantFree = nullptr;
    QProgressBar* m_progressBar1 = nullptr;
    QLabel* m_lblPages = nullptr;
    QLabel* m_lblBytesToFree = nullptr;
    QLabel* m_lblBaseAddr = nullptr;

    QGroupBox* m_frame3 = nullptr;
    QLineEdit* m_txtLevel1 = nullptr;
    QLineEdit* m_txtLevel3 = nullptr;
    QLineEdit* m_text1 = nullptr;
    std::array<QCheckBox*, 3> m_check{};
    QPushButton* m_command2 = nullptr;

    QGroupBox* m_frame4 = nullptr;
    QWidget* m_graphHost = nullptr;

    QGroupBox* m_frameLog = nullptr;
    QListView* m_lstLog = nullptr;
    QPushButton* m_command4 = nullptr;
};

} // namespace tavlin
