// The ManagedOOM settings as a service manager on a bus gives them. The test starts itself again
// on a private session bus (dbus-run-session), which ends with it, where a fake manager in a
// thread of its own answers as systemd's does; it skips (77) without dbus-run-session.

#include "ManagedOomBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

using tavlin::UnitOomSettings;

namespace {

const QString kUnitPath = QStringLiteral("/org/freedesktop/systemd1/unit/");

/// systemd's Manager: the object of a unit it has loaded, NoSuchUnit for another.
class FakeManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")
public:
    QStringList loaded;

public slots:
    QDBusObjectPath GetUnit(const QString& name) {
        const qsizetype index = loaded.indexOf(name);
        if (index < 0) {
            sendErrorReply(QStringLiteral("org.freedesktop.systemd1.NoSuchUnit"),
                           QStringLiteral("Unit %1 not loaded.").arg(name));
            return {};
        }
        return QDBusObjectPath(kUnitPath + QStringLiteral("u%1").arg(index));
    }
};

/// A slice as systemd 252 exports it: without the pressure's duration.
class FakeSlice : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Slice")
    Q_PROPERTY(QString ManagedOOMSwap MEMBER m_swap)
    Q_PROPERTY(QString ManagedOOMMemoryPressure MEMBER m_pressure)
    Q_PROPERTY(uint ManagedOOMMemoryPressureLimit MEMBER m_limit)
public:
    FakeSlice(QString swap, QString pressure, uint limit)
        : m_swap(std::move(swap)), m_pressure(std::move(pressure)), m_limit(limit) {}

private:
    QString m_swap;
    QString m_pressure;
    uint m_limit;
};

/// A service as systemd 257 exports it, with the pressure's duration.
class FakeService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Service")
    Q_PROPERTY(QString ManagedOOMSwap MEMBER m_swap)
    Q_PROPERTY(QString ManagedOOMMemoryPressure MEMBER m_pressure)
    Q_PROPERTY(uint ManagedOOMMemoryPressureLimit MEMBER m_limit)
    Q_PROPERTY(qulonglong ManagedOOMMemoryPressureDurationUSec MEMBER m_duration)
public:
    FakeService(QString pressure, uint limit, qulonglong duration)
        : m_swap(QStringLiteral("auto")), m_pressure(std::move(pressure)), m_limit(limit),
          m_duration(duration) {}

private:
    QString m_swap;
    QString m_pressure;
    uint m_limit;
    qulonglong m_duration;
};

} // namespace

class TestManagedOomBus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
            !QDBusConnection::sessionBus().isConnected()) {
            qWarning(
                "SKIP: needs a private session bus (run through CTest, with dbus-run-session)");
            std::exit(77);
        }
    }

    void unitsOfAManager() {
        QThread thread;
        FakeManager manager;
        manager.loaded = {QStringLiteral("-.slice"), QStringLiteral("user-1000.slice"),
                          QStringLiteral("user@1000.service")};
        FakeSlice root(QStringLiteral("kill"), QStringLiteral("auto"), 0);
        FakeSlice user(QStringLiteral("auto"), QStringLiteral("auto"), 0);
        FakeService userManager(QStringLiteral("kill"), 2147483648u, 20'000'000);
        // The manager answers from a thread of its own while the reading waits for it.
        for (QObject* object :
             std::initializer_list<QObject*>{&manager, &root, &user, &userManager})
            object->moveToThread(&thread);
        thread.start();
        const auto stop = qScopeGuard([&thread] {
            thread.quit();
            thread.wait();
        });
        QDBusConnection server =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("manager"));
        const auto disconnect =
            qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("manager")); });
        QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/systemd1"), &manager,
                                      QDBusConnection::ExportAllSlots));
        QVERIFY(
            server.registerObject(kUnitPath + "u0", &root, QDBusConnection::ExportAllProperties));
        QVERIFY(
            server.registerObject(kUnitPath + "u1", &user, QDBusConnection::ExportAllProperties));
        QVERIFY(server.registerObject(kUnitPath + "u2", &userManager,
                                      QDBusConnection::ExportAllProperties));
        QVERIFY(server.registerService(QStringLiteral("org.freedesktop.systemd1")));

        const auto units = tavlin::readUnitOomSettings(QDBusConnection::sessionBus(), 1000, 5000);

        // user.slice is not loaded: three units, from the top.
        QVERIFY(units);
        QCOMPARE(units->size(), std::size_t(3));
        QCOMPARE(units->at(0).swap, std::string("kill"));
        QCOMPARE(units->at(0).pressure, std::string("auto"));
        QVERIFY(!units->at(0).pressureDurationUSec);
        QCOMPARE(units->at(1).swap, std::string("auto"));
        QCOMPARE(units->at(2).pressure, std::string("kill"));
        QCOMPARE(units->at(2).pressureLimit, 2147483648u);
        QCOMPARE(units->at(2).pressureDurationUSec.value_or(0), 20'000'000u);
    }

    void noManagerOnTheBus() {
        QVERIFY(!tavlin::readUnitOomSettings(QDBusConnection::sessionBus(), 1000, 5000));
    }
};

int main(int argc, char** argv) {
    // Never the user's own session bus: the test registers a service name on it.
    if (qEnvironmentVariableIsEmpty("TAVLIN_PRIVATE_BUS")) {
        ::setenv("TAVLIN_PRIVATE_BUS", "1", 1);
        std::vector<char*> command{const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
        command.insert(command.end(), argv, argv + argc);
        command.push_back(nullptr);
        ::execvp(command[0], command.data());
        std::fprintf(stderr, "SKIP: needs dbus-run-session for a private bus (errno %d)\n", errno);
        return 77;
    }
    QCoreApplication app(argc, argv);
    TestManagedOomBus test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ManagedOomBus.moc"
