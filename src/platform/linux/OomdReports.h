#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <string>

namespace tavlin {

/// systemd-oomd's reports of the groups it ended (systemd 252 and later): the signal
/// Killed(s cgroup, s reason) of org.freedesktop.oom1.Manager on /org/freedesktop/oom1, sent by
/// the owner of org.freedesktop.oom1 on the system bus.
///
/// Only the name's owner is heard: the match names the service, so the bus hands over its
/// owner's signals alone and QtDBus follows the name to a new owner when systemd-oomd restarts.
/// Any other program on the bus may send a signal of that name; it is not a report.
class OomdReports : public QObject {
    Q_OBJECT
public:
    static constexpr const char* Service = "org.freedesktop.oom1";
    static constexpr const char* Path = "/org/freedesktop/oom1";
    static constexpr const char* Interface = "org.freedesktop.oom1.Manager";

    /// Listens on `bus`; `killed` gets the ended group's path ("/user.slice/…/app-x.scope").
    OomdReports(QDBusConnection bus, std::function<void(const std::string& group)> killed,
                QObject* parent = nullptr);
    ~OomdReports() override;

    /// Whether the bus took the match.
    bool listening() const { return m_listening; }

private slots:
    // A slot named by its signature: QtDBus connects signals of the bus by name only.
    void killed(const QString& cgroup, const QString& reason);

private:
    QDBusConnection m_bus;
    std::function<void(const std::string& group)> m_killed;
    bool m_listening = false;
};

} // namespace tavlin
