#pragma once

#include "Preferences.h"
#include "Settings.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tavlin {

/// The application state that the parts of Tavlin share. It lives as long as the process;
/// what survives a restart is the settings, which the options file writes. Widgets show and
/// edit these fields; they hold no state of their own.
class AppState : public QObject {
    Q_OBJECT
public:
    enum class Field { Level1, Level3, Check1, Text1, Check2, Check3, TxtMB };
    Q_ENUM(Field)

    /// Levels of the free-memory watcher.
    enum Level { NoLevel = 0, Emergency = 1, Between = 2, Optimal = 3 };

    explicit AppState(QObject* parent = nullptr) : QObject(parent) {}

    QString InitDir;            ///< start-up directory, taken at the main window's load
    int LevelFlag = NoLevel;    ///< last level the watcher noted
    QString TrayOptimize = "0"; ///< "1" while a run that the tray menu asked for is pending

    const Settings& settings() const { return m_settings; }
    std::optional<int> txt_Level1() const { return m_settings.txt_Level1; }
    std::optional<int> txt_Level3() const { return m_settings.txt_Level3; }
    std::optional<int> Text1() const { return m_settings.Text1; }
    int Check1() const { return m_settings.Check1; }
    int Check2() const { return m_settings.Check2; }
    int Check3() const { return m_settings.Check3; }
    /// The size to run, in MB, as typed: the Go button reads it once.
    const QString& txtMB() const { return m_txtMB; }

    /// Takes every setting as it stands in `settings` (a check state other than 0, 1 or 2
    /// keeps the one held), each change reported by itself. No setting depends on another
    /// here: the emergency level's rule for Check1 belongs to edits in the window.
    void setSettings(const Settings& settings);
    void setTxt_Level1(std::optional<int> value);
    void setTxt_Level3(std::optional<int> value);
    void setText1(std::optional<int> value);
    /// Check states are 0 (unchecked), 1 (checked) or 2 (greyed); other values are ignored.
    void setCheck1(int state);
    void setCheck2(int state);
    void setCheck3(int state);
    void setTxtMB(const QString& text);

    /// The options of the second options file; preferencesChanged() follows a change.
    const Preferences& preferences() const { return m_preferences; }
    void setPreferences(const Preferences& preferences);

signals:
    void fieldChanged(tavlin::AppState::Field field);
    void preferencesChanged();

private:
    void setNumber(std::optional<int>& member, std::optional<int> value, Field field);
    void setCheck(int& member, int state, Field field);

    Settings m_settings;
    Preferences m_preferences;
    QString m_txtMB = "1";
};

} // namespace tavlin
