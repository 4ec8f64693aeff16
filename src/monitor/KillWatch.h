#pragma once

#include "OomKills.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace tavlin {

class ActivityLog;
class AppState;
class LanguageTable;
class NotificationPort;

/// Tells the user afterwards that the system ended a program because memory ran out: the
/// kernel's out-of-memory killer (its counter, read once a second) and a guard in user space
/// that reports what it ended (systemd-oomd).
///
/// Each kill writes a log entry, "Ended to free memory: <unit>" where the group is known (the
/// last component of its path: the unit, or for the counter the user's manager whose group it
/// counts), the title line alone where it is not (the whole machine's counter). A reading of
/// the counter that finds several kills writes an entry for each, up to MaxEntriesPerLook, and
/// sends one notice: a burst of kills is one event to the user. Each report sends one. The
/// notice has the title line as its title and the unit as its text; quiet notifications
/// silence the notice, the entry stays.
///
/// The counter's first reading is its base. A counter that goes backwards, or that comes from
/// another group or from the machine instead of a group, is a new base and tells nothing: a
/// group made anew counts from 0, and two counters cannot be compared. A reading that fails
/// keeps the base, so that a kill while the file could not be read is still told of.
///
/// A guard's kill is not the kernel's, yet a rise of the counter within SameKillMs after a
/// report is taken for the reported kill (one rise for each report not yet matched), so that a
/// system whose guard asks the kernel to do the killing does not tell of one kill twice.
class KillWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int PeriodMs = 1000;
    static constexpr int TitleLine = 226; ///< "The system ended a program to free memory"
    static constexpr int EndedLine = 227; ///< "Ended to free memory: %1"
    static constexpr qint64 SameKillMs = 5000;
    static constexpr int MaxEntriesPerLook = 20;
    /// Milliseconds on a clock that never goes back; the steady clock when none is given.
    using Clock = std::function<qint64()>;

    /// `kills` may be null: the system tells of none, and the watch never reads anything.
    KillWatch(OomKills* kills, const AppState& state, ActivityLog& log,
              const LanguageTable& language, NotificationPort& notifications, Clock clock = {},
              QObject* parent = nullptr);

    /// Takes the counter's base, reads it every PeriodMs from now on and listens to the
    /// guard's reports. A second call does nothing.
    void start();
    /// True while the counter is read.
    bool watching() const { return m_timer.isActive(); }
    /// Reads the counter once and tells of the kills since the last reading.
    void look();
    /// A guard reports that it ended the group at `group` (its path in the hierarchy).
    void reported(const QString& group);

    /// How a group's path is shown: its last component, control characters as blanks; empty for
    /// the root or no path.
    static QString unitOf(const QString& group);

private:
    /// Writes `entries` entries for the group `group` (empty: unknown) and sends one notice.
    void tell(const QString& group, qint64 entries);

    OomKills* m_kills;
    const AppState& m_state;
    ActivityLog& m_log;
    const LanguageTable& m_language;
    NotificationPort& m_notifications;
    Clock m_clock;
    QTimer m_timer;
    bool m_started = false;
    std::optional<OomKillCount> m_base;
    int m_unmatchedReports = 0; ///< reports whose kill no rise of the counter has matched yet
    qint64 m_lastReportMs = 0;
};

} // namespace tavlin
