#pragma once

#include <QWidget>

namespace tavlin {

class AppState;

/// The contents of the configuration panel: the emergency level `txt_Level1` (red picture
/// `Image4`) and the optimal level `txt_Level3` (green picture `Image6`) in percent, the
/// automatic run at the emergency level `Check1` with the megabytes it adds (`Text1`), start
/// with the system `Check2`, start hidden `Check3`, the options of the second options file
/// (`chkLoadInIcon`, `chkQuiet`, `chkKernelReclaim`, the run's shortcut `txtHotkey` with its
/// caption `lblHotkey` and the desktop's answer `lblHotkeyState`), and the save button
/// `Command2`. It shows
/// and edits the configuration fields of the application state; the save button leaves as a
/// signal.
class ConfigPanel : public QWidget {
    Q_OBJECT
public:
    /// Characters the user can type into the level fields and into Text1.
    static constexpr int LevelLength = 2;
    static constexpr int Text1Length = 4;

    explicit ConfigPanel(AppState& state, QWidget* parent = nullptr);

signals:
    /// The save button.
    void saveClicked();
};

} // namespace tavlin
