#pragma once

#include "Ports.h"

#include <QLocale>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tavlin {

class ActivityLog;
class AppState;
class LanguageTable;
class MemorySampler;

/// Turns the newest memory load into the free-memory percentage and compares it with the
/// emergency and optimal levels: it sets the tray picture on every evaluation, asks for an
/// emergency run while the emergency level is reached and automatic optimisation is on, and
/// notes each change of level in LevelFlag, on the tray icon and in the log. It runs on every
/// change of a statistics row, inside the write of that row.
class LevelWatcher : public QObject {
    Q_OBJECT
public:
    using EmergencyRequest = std::function<void()>;

    LevelWatcher(AppState& state, MemorySampler& sampler, ActivityLog& log, LanguageTable& language,
                 TrayPort& tray, QObject* parent = nullptr);

    /// The emergency optimisation request; it handles its own failures.
    void setEmergencyRequest(EmergencyRequest request) { m_request = std::move(request); }

    /// One evaluation of the levels.
    void evaluate();
    /// Value of the free-memory bar, 0 to 100 when row 0 holds a load.
    int ProgressBar2() const { return m_freePercent; }

signals:
    void freePercentChanged(int percent);

private:
    /// readNumber() of a text, read again only when the text or the locale changed: the
    /// watcher runs several times a second, and the row and level texts change far less often.
    class CachedNumber {
    public:
        std::optional<double> read(const QString& text);

    private:
        QString m_text;
        QLocale m_locale;
        std::optional<double> m_value;
        bool m_valid = false;
    };

    /// True when the level is no number or the free percentage is on its side of it.
    static bool reached(const std::optional<double>& level, int freePercent, bool atOrBelow);
    void noteLevel(int flag, int logLine);

    AppState& m_state;
    MemorySampler& m_sampler;
    ActivityLog& m_log;
    LanguageTable& m_language;
    TrayPort& m_tray;
    EmergencyRequest m_request;
    int m_freePercent = 0;
    CachedNumber m_load;
    CachedNumber m_level1;
    CachedNumber m_level3;
};

} // namespace tavlin
