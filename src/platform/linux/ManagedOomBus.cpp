/*
 * Reads the ManagedOOM properties of the user's units over the service manager's D-Bus API. For
 * each name from userUnitNames, readUnitOomSettings asks GetUnit for the unit's object, then
 * fetches four properties through the Properties.Get helper. Each property's value goes through
 * call(), which unwraps it from its variant. systemBusUnitOomSettings wraps the whole reading in a
 * function that reads the system bus afresh on each call.
 */
#include "ManagedOomBus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QString>
#include <QVariant>

#include <unistd.h>

namespace tavlin {

namespace {

const QString kService = QStringLiteral("org.freedesktop.systemd1");

// The reply's first argument, unwrapped from its variant; an invalid one for an error.
QVariant call(const QDBusConnection& bus, const QDBusMessage& message, int timeoutMs) {
    // A blocking call with its own timeout; an error or a timeout comes back as a non-reply
    // message, so the type check below covers both.
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    QVariant value = reply.arguments().constFirst();
    // Properties.Get answers with a variant; a value that is not one is returned as it came.
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

QVariant property(const QDBusConnection& bus, const QString& path, const QString& interface,
                  const char* name, int timeoutMs) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << QString::fromLatin1(name);
    return call(bus, get, timeoutMs);
}

} // namespace

std::optional<std::vector<UnitOomSettings>> readUnitOomSettings(const QDBusConnection& bus,
                                                                std::uint32_t uid, int timeoutMs) {
    // Nothing, unlike an empty list, which means the manager answered but had loaded none of the
    // units.
    if (!bus.isConnected())
        return std::nullopt;
    std::vector<UnitOomSettings> units;
    for (const std::string& name : userUnitNames(uid)) {
        QDBusMessage getUnit = QDBusMessage::createMethodCall(
            kService, QStringLiteral("/org/freedesktop/systemd1"),
            QStringLiteral("org.freedesktop.systemd1.Manager"), QStringLiteral("GetUnit"));
        getUnit << QString::fromStdString(name);
        const QDBusMessage reply = bus.call(getUnit, QDBus::Block, timeoutMs);
        // A unit the manager has not loaded is an answer; any other error (no manager on the
        // bus, no reply in time) ends the reading, so that one that does not answer holds
        // the caller only once.
        if (reply.type() == QDBusMessage::ErrorMessage &&
            reply.errorName() == QLatin1String("org.freedesktop.systemd1.NoSuchUnit"))
            continue;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        // A reply whose first argument is not an object path converts to an empty path, and the
        // unit is then passed over.
        const QString path = reply.arguments().constFirst().value<QDBusObjectPath>().path();
        if (path.isEmpty())
            continue;
        // The settings belong to the unit's cgroup interface: Slice or Service.
        const QString interface = name.ends_with(".slice")
                                      ? QStringLiteral("org.freedesktop.systemd1.Slice")
                                      : QStringLiteral("org.freedesktop.systemd1.Service");
        UnitOomSettings unit;
        // A failed property read does not end the reading: its invalid QVariant gives "" here,
        // which applyManagedOom does not take for "kill".
        unit.swap =
            property(bus, path, interface, "ManagedOOMSwap", timeoutMs).toString().toStdString();
        unit.pressure = property(bus, path, interface, "ManagedOOMMemoryPressure", timeoutMs)
                            .toString()
                            .toStdString();
        // An unread limit converts to 0, the value that means oomd's default.
        unit.pressureLimit =
            property(bus, path, interface, "ManagedOOMMemoryPressureLimit", timeoutMs).toUInt();
        const QVariant duration =
            property(bus, path, interface, "ManagedOOMMemoryPressureDurationUSec", timeoutMs);
        // Left empty when the manager does not give this property, so the unit falls back to
        // oomd.conf's duration.
        if (duration.isValid())
            unit.pressureDurationUSec = duration.toULongLong();
        units.push_back(std::move(unit));
    }
    return units;
}

std::function<std::optional<std::vector<UnitOomSettings>>()> systemBusUnitOomSettings() {
    // Captures nothing: each call takes the current system bus and uid and uses the default 250 ms
    // timeout.
    return [] { return readUnitOomSettings(QDBusConnection::systemBus(), ::getuid()); };
}

} // namespace tavlin
