#pragma once

#include "CaptionBinding.h"

#include <QMargins>
#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace tavlin {

class ActivityLog;
class DetailsPanel;
class GraphPanel;
class GuardWatch;
class HolderWatch;
class AppState;
class LanguageTable;
class LevelWatcher;
class MemorySampler;
class RunPanel;
class Shape;

/// The main window `Main`. It holds the orange header with the banner and the About picture,
/// the row of four flat picture buttons with their markers, the panel frames, and the footer
/// with the close button. Each frame holds a panel that owns its controls and shows its part
/// of the program: memory details (DetailsPanel), optimisation (OptimisePanel), configuration
/// (ConfigPanel), the load graph (placed into graphHost) and the log overlay (LogPanel). The
/// window switches the panels; it holds no state of its own. It is created hidden;
/// minimising it and its title-bar close ask for it to go into the tray. Actions that
/// belong to other parts leave it as signals.
class MainWindow : public QWidget, public CaptionSink {
    Q_OBJECT
public:
    /// The design's client area in logical pixels: the window is never smaller.
    static constexpr int ClientWidth = 362;
    static constexpr int ClientHeight = 465;
    /// Orange of the bands and markers.
    static constexpr QRgb Orange = 0xFFFFA715;

    MainWindow(AppState& state, MemorySampler& sampler, LevelWatcher& watcher, HolderWatch& holders,
               ActivityLog& log, LanguageTable& language, RunPanel& runPanel,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Empty container inside the graph panel; the load graph is placed into it.
    QWidget* graphHost() const { return m_graphHost; }
    /// Places the load graph into the graph panel, named by the panel's caption.
    void placeGraph(GraphPanel* graph);
    /// The memory details show the nearest out-of-memory guard of `guards` from now on.
    void followGuard(const GuardWatch& guards);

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
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildHeader();
    void buildFooter();
    /// A panel frame named `name` whose whole inside, but for `margins`, is `content`.
    QGroupBox* addFrame(const QString& name, const QString& title, QWidget* content,
                        const QMargins& margins);
    /// Sizes the window to what its texts need in the current font, never below the design's
    /// client size, and places the bands, buttons and frames in it.
    void fitToContents();
    /// The width `box` needs for its title and its panel, in logical pixels.
    static int frameMinimumWidth(const QGroupBox& box);
    void applyFonts();
    /// Names the controls that show no caption of their own by the captions beside them, for
    /// assistive tools: the extra size, the log list and the graph.
    void nameControlsByCaptions();

    // The window's own handlers.
    void CoolButton1_Click();
    void CoolButton2_Click();
    void CoolButton3_Click();
    void CoolButton4_Click();
    void Image2_Click();
    void keepCoveredPanelsOutOfReach();

    LanguageTable& m_language;
    bool m_placed = false;

    std::array<QToolButton*, 4> m_coolButton{};
    std::array<Shape*, 4> m_marker{};
    QWidget* m_image1 = nullptr;
    QToolButton* m_image2 = nullptr;
    Shape* m_header = nullptr;
    Shape* m_thinBand = nullptr;
    Shape* m_footer = nullptr;
    QPushButton* m_command1 = nullptr;

    QGroupBox* m_frame1 = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QGroupBox* m_frame3 = nullptr;
    QGroupBox* m_frame4 = nullptr;
    QGroupBox* m_frameLog = nullptr;
    QWidget* m_graphHost = nullptr;
    DetailsPanel* m_details = nullptr;
};

} // namespace tavlin
