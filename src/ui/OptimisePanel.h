#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tavlin {

class AppState;
class RunPanel;

/// The contents of the optimisation panel: the requested size `txtMB` with the Go button
/// `cbFree`, the size list `Combo1` under `lbl_FreeNow`, the refusal line `lblCantFree` and
/// the run's progress bar `ProgressBar1`; below the visible area, the figures of the last run
/// (`lblPages`, `lblBytesToFree`, `lblBaseAddr`). It shows the run panel, and txtMB of the
/// application state; the buttons and the list leave as signals.
class OptimisePanel : public QWidget {
    Q_OBJECT
public:
    /// Characters the user can type into txtMB; a size the program writes may be longer.
    static constexpr int TxtMBLength = 6;

    OptimisePanel(AppState& state, RunPanel& runPanel, QWidget* parent = nullptr);

signals:
    /// The Go button, for a run of the size in txtMB.
    void goClicked();
    /// The user picked entry `index` of the size list.
    void sizeChosen(int index);

private:
    void buildLastRunFigures();
    void showRunPanel();
    void showProgressValue(int value);

    RunPanel& m_runPanel;
    QLineEdit* m_txtMB = nullptr;
    QPushButton* m_cbFree = nullptr;
    QComboBox* m_combo1 = nullptr;
    QLabel* m_lblCantFree = nullptr;
    QProgressBar* m_progressBar1 = nullptr;
    QLabel* m_lblPages = nullptr;
    QLabel* m_lblBytesToFree = nullptr;
    QLabel* m_lblBaseAddr = nullptr;
};

} // namespace tavlin
