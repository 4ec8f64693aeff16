#include "OomdReports.h"

#include "TestSupport.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using tavlin::OomdReports;

namespace {

/// A private bus with the policy of the system bus's test stand-in (tests/fixtures/oomd-bus),
/// ended with the object.
class PrivateBus {
public:
    bool start() {
        if (!m_dir.isValid())
            return false;
        m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--nofork"),
             QStringLiteral("--config-file=") + tavlin::test::fixturesDir() +
                 QStringLiteral("/oomd-bus/bus.conf"),
             QStringLiteral("--address=unix:path=") + m_dir.filePath(QStringLiteral("bus")),
             QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForReadyRead(10000))
            return false;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }
    ~PrivateBus() {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    /// A new connection of its own to the bus.
    QDBusConnection connect(const QString& name) const {
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

/// Sends Killed from `bus`, then waits for a reply of the bus itself: the bus has routed the
/// signal by then, since it handles one connection's messages in order.
bool sendKilled(QDBusConnection& bus, const QString& cgroup, const QString& signature = "ss") {
    QDBusMessage message = QDBusMessage::createSignal(QString::fromLatin1(OomdReports::Path),
                                                      QString::fromLatin1(OomdReports::Interface),
                                                      QStringLiteral("Killed"));
    message << cgroup;
    if (signature == QLatin1String("ss"))
        message << QStringLiteral("memory-used");
    return bus.send(message) &&
           bus.interface()->serviceOwner(QStringLiteral("org.freedesktop.DBus")).isValid();
}

} // namespace

/// systemd-oomd's Killed signal on a private bus: the owner of org.freedesktop.oom1 is heard,
/// any other sender is not.
class TestOomdReports : public QObject {
    Q_OBJECT

private slots:
    void hearsOnlyTheNamesOwner() {
        PrivateBus bus;
        QVERIFY2(bus.start(), "the private bus did not start");
        QDBusConnection listener = bus.connect(QStringLiteral("listener"));
        QDBusConnection stranger = bus.connect(QStringLiteral("stranger"));
        QDBusConnection owner = bus.connect(QStringLiteral("owner"));
        QVERIFY(listener.isConnected() && stranger.isConnected() && owner.isConnected());

        QStringList heard;
        OomdReports reports(listener, [&heard](const std::string& group) {
            heard << QString::fromStdString(group);
        });
        QVERIFY(reports.listening());

        // Before anyone owns the name, and then while another does.
        QVERIFY(sendKilled(stranger, QStringLiteral("/before.scope")));
        QVERIFY(owner.registerService(QString::fromLatin1(OomdReports::Service)));
        QVERIFY(sendKilled(stranger, QStringLiteral("/stranger.scope")));
        // Another shape of the signal is not systemd-oomd's.
        QVERIFY(sendKilled(owner, QStringLiteral("/one-argument.scope"), QStringLiteral("s")));
        QVERIFY(sendKilled(owner, QStringLiteral("/user.slice/app-firefox-1.scope")));
        // The bus delivers in the order it routed: what came before the owner's signal has been
        // heard by the time that one is.
        QTRY_COMPARE(heard, QStringList{QStringLiteral("/user.slice/app-firefox-1.scope")});

        // A new owner after the old one went is heard in its place.
        QVERIFY(owner.unregisterService(QString::fromLatin1(OomdReports::Service)));
        QVERIFY(stranger.registerService(QString::fromLatin1(OomdReports::Service)));
        QVERIFY(sendKilled(owner, QStringLiteral("/old-owner.scope")));
        QVERIFY(sendKilled(stranger, QStringLiteral("/new-owner.scope")));
        QTRY_COMPARE(heard, (QStringList{QStringLiteral("/user.slice/app-firefox-1.scope"),
                                         QStringLiteral("/new-owner.scope")}));

        QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
        QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
    }
};

int main(int argc, char** argv) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        std::fprintf(stderr, "skipped: no dbus-daemon here to run a private bus\n");
        return 77;
    }
    QCoreApplication app(argc, argv);
    TestOomdReports test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_OomdReports.moc"
