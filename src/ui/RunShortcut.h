#pragma once

#include <QObject>
#include <QString>

namespace tavlin {

class ActivityLog;
class AppState;
class GlobalShortcut;
class LanguageTable;

/// The shortcut that starts a run from anywhere on the desktop: holds the combination of the
/// preferences (Preferences::runShortcut) through the platform's global shortcut from start()
/// on, again after each change of it, and says where it stands in the user's language. A
/// combination that another program holds is written to the activity log once.
class RunShortcut : public QObject {
    Q_OBJECT
public:
    /// The panel's texts for a shortcut the desktop does not allow, and for one another program
    /// holds (%1: the combination as the desktop writes it).
    static constexpr int NotAllowedLine = 229;
    static constexpr int TakenLine = 230;

    /// `shortcut` is null where the desktop has none; it outlives this object.
    RunShortcut(GlobalShortcut* shortcut, AppState& state, ActivityLog& log,
                LanguageTable& language, QObject* parent = nullptr);

    /// Asks for the combination of the preferences, and from now on for each new one.
    void start();
    /// Gives the combination up (at the end of the program).
    void release();
    /// What the user should know of the shortcut: empty while it is held, off or awaited.
    QString stateText() const;

signals:
    /// The combination was pressed.
    void pressed();
    /// stateText() may have changed.
    void stateChanged();

private:
    void bindPreference();
    void report();

    GlobalShortcut* m_shortcut;
    AppState& m_state;
    ActivityLog& m_log;
    LanguageTable& m_language;
    bool m_started = false;
    bool m_asked = false; ///< m_bound was asked for
    QString m_bound;      ///< the combination asked for, in portable text
    QString m_logged;     ///< the last combination whose holder the log told of
};

} // namespace tavlin
