// systemd-oomd as far as its reports go, for the end-to-end tests: on the system bus (the test
// points DBUS_SYSTEM_BUS_ADDRESS at a private one) it owns org.freedesktop.oom1 and sends the
// signal Killed(s cgroup, s reason) of org.freedesktop.oom1.Manager from /org/freedesktop/oom1.
//
// Usage: tavlin-fake-oomd own                  owns the name, prints "owning", then sends
//                                              Killed for each line "CGROUP REASON" read on
//                                              standard input and prints "sent CGROUP"; ends
//                                              at the end of the input
//        tavlin-fake-oomd emit CGROUP REASON   sends one Killed without owning the name, as
//                                              any other program on the bus could
// Ends with status 0 when it did its work, 1 when the bus refused, 2 on bad usage.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

const QString Service = QStringLiteral("org.freedesktop.oom1");

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

/// Sends Killed and waits until the bus has it: a round trip to the bus after the signal
/// returns once the bus has routed the signal, since it handles a connection's messages in
/// order.
bool sendKilled(QDBusConnection& bus, const QString& cgroup, const QString& reason) {
    QDBusMessage message = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/oom1"), QStringLiteral("org.freedesktop.oom1.Manager"),
        QStringLiteral("Killed"));
    message << cgroup << reason;
    if (!bus.send(message))
        return false;
    return bus.interface()->serviceOwner(QStringLiteral("org.freedesktop.DBus")).isValid();
}

int own() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.registerService(Service)) {
        std::fprintf(stderr, "cannot own %s: %s\n", qPrintable(Service),
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    out() << "owning" << Qt::endl;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::exit(0);
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end = pending.find('\n'); end != std::string::npos;
             end = pending.find('\n')) {
            const QString line = QString::fromStdString(pending.substr(0, end)).trimmed();
            pending.erase(0, end + 1);
            const QString cgroup = line.section(QLatin1Char(' '), 0, 0);
            const QString reason = line.section(QLatin1Char(' '), 1);
            if (cgroup.isEmpty())
                continue;
            if (!sendKilled(bus, cgroup, reason)) {
                QCoreApplication::exit(1);
                return;
            }
            out() << "sent " << cgroup << Qt::endl;
        }
    });
    return QCoreApplication::exec();
}

int emitUnowned(const QString& cgroup, const QString& reason) {
    QDBusConnection bus = QDBusConnection::systemBus();
    return bus.isConnected() && sendKilled(bus, cgroup, reason) ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("own") && args.size() == 1)
        return own();
    if (args.value(0) == QLatin1String("emit") && args.size() == 3)
        return emitUnowned(args.at(1), args.at(2));
    std::fputs("usage: tavlin-fake-oomd own | emit CGROUP REASON\n", stderr);
    return 2;
}
