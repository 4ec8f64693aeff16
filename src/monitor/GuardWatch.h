#pragma once

#include "GuardDistance.h"
#include "MemoryHolders.h"
#include "OomGuards.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tavlin {

class ActivityLog;
class AppState;
class LanguageTable;
class NotificationPort;

/// Warns before an out-of-memory guard ends a program. Fed with every sample, it keeps the
/// nearest guard and the machine's distance to it (GuardDistance), for the details panel.
/// When the machine comes within a guard's warning margin it writes one log line and, unless
/// notifications are quiet, sends one notice ("Memory is running out") that names the guard,
/// where it acts, where the machine stands and, on a second line, the largest holder of
/// memory. The next warning comes only after the machine has stayed out of every margin for
/// QuietMs: a load that hovers at a margin warns once.
///
/// The guards themselves (a process scan on Linux) are looked for at the first sample and
/// then at most every LookMs, not at every sample: a guard starts or stops seldom, and a look
/// costs the idle program more than all its seconds' samples in between.
class GuardWatch : public QObject {
    Q_OBJECT
public:
    /// A monotonic clock in milliseconds.
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t LookMs = 30 * 1000;
    static constexpr std::int64_t QuietMs = 60 * 1000;

    /// `guards` may be null: no guard is known, and none is ever found.
    GuardWatch(OomGuards* guards, const AppState& state, ActivityLog& log,
               const LanguageTable& language, NotificationPort& notifications,
               QObject* parent = nullptr);

    /// A steady clock by default.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    /// The largest holder of memory now, named in the notice.
    void setLargestHolder(std::function<std::optional<MemoryHolder>()> largest) {
        m_largest = std::move(largest);
    }

    /// Judges one sample of the system's memory report.
    void sample(const MemoryStatus& status);

    /// The nearest guard after the last sample; none before it or where there is none.
    const std::optional<GuardStanding>& nearest() const { return m_nearest; }

signals:
    /// A sample has been judged: nearest() may have changed.
    void changed();

private:
    void warn(const GuardStanding& standing);

    OomGuards* m_guards;
    const AppState& m_state;
    ActivityLog& m_log;
    const LanguageTable& m_language;
    NotificationPort& m_notifications;
    Clock m_clock;
    std::function<std::optional<MemoryHolder>()> m_largest;
    OomGuardSet m_set;
    std::optional<std::int64_t> m_lookedAt;
    std::optional<GuardStanding> m_nearest;
    /// Whether a warning may come; off from a warning until QuietMs out of every margin.
    bool m_armed = true;
    /// Since when the machine has been out of every margin, while a warning is not armed.
    std::optional<std::int64_t> m_clearSince;
};

} // namespace tavlin
