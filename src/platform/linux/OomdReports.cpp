#include "OomdReports.h"

namespace tavlin {

namespace {

const QString kSignal = QStringLiteral("Killed");
const QString kSignature = QStringLiteral("ss");

} // namespace

OomdReports::OomdReports(QDBusConnection bus, std::function<void(const std::string& group)> killed,
                         QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_killed(std::move(killed)) {
    m_listening = m_bus.connect(QString::fromLatin1(Service), QString::fromLatin1(Path),
                                QString::fromLatin1(Interface), kSignal, kSignature, this,
                                SLOT(killed(QString, QString)));
}

OomdReports::~OomdReports() {
    if (m_listening)
        m_bus.disconnect(QString::fromLatin1(Service), QString::fromLatin1(Path),
                         QString::fromLatin1(Interface), kSignal, kSignature, this,
                         SLOT(killed(QString, QString)));
}

void OomdReports::killed(const QString& cgroup, const QString& reason) {
    // The reason ("memory-used", "memory-pressure") is systemd-oomd's own wording, not the
    // user's language; the notice says what happened in the user's.
    (void)reason;
    if (m_killed)
        m_killed(cgroup.toStdString());
}

} // namespace tavlin
