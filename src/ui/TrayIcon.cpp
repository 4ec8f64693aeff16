#include "TrayIcon.h"

#include "CaptionText.h"
#include "TrayPictures.h"
#include "Version.h"

#include <QCoreApplication>
#include <QEvent>

#ifdef TAVLIN_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#endif

namespace tavlin {

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent), m_statusNotifier(statusNotifierHostRegistered()) {
    setToolTip(QString::fromLatin1(kProgramTitle));
    m_icon.setIcon(programPicture());
    for (const TrayPicture picture : {TrayPicture::Red, TrayPicture::Yellow, TrayPicture::Green})
        m_pictures.at(static_cast<std::size_t>(picture)) = pictureIcon(picture);
    m_busyPictures = {TrayPictures::busyIcon(false), TrayPictures::busyIcon(true)};
    m_retry.setInterval(RetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &TrayIcon::retryShow);
    connect(&m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::iconActivated);
}

#ifdef TAVLIN_HAVE_DBUS
namespace {

/// True when `service` has a name on the session bus. Asking the bus first keeps a desktop
/// without the service from waiting for a reply.
bool onSessionBus(const QString& service) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service);
}

} // namespace
#endif

bool TrayIcon::statusNotifierHostRegistered() {
#ifdef TAVLIN_HAVE_DBUS
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!onSessionBus(watcher))
        return false;
    QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher,
                        QDBusConnection::sessionBus());
    return host.isValid() && host.property("IsStatusNotifierHostRegistered").toBool();
#else
    return false;
#endif
}

bool TrayIcon::asksForView(QSystemTrayIcon::ActivationReason reason, bool statusNotifierItem) {
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return true;
    case QSystemTrayIcon::Trigger:
        // On an XEmbed tray a single click does nothing; it is the primary action of a
        // StatusNotifierItem host.
        return statusNotifierItem;
    case QSystemTrayIcon::Context:
        // The menu is the icon's own: Qt or the host opens it, never a second time here.
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        return false;
    }
    return false;
}

void TrayIcon::iconActivated(QSystemTrayIcon::ActivationReason reason) {
    if (asksForView(reason, m_statusNotifier))
        emit viewRequested();
}

QIcon TrayIcon::programPicture() {
    return QIcon(QStringLiteral(":/assets/tavlin-32.png"));
}

QIcon TrayIcon::pictureIcon(TrayPicture picture) {
    return TrayPictures::icon(picture, std::nullopt);
}

void TrayIcon::setContextMenu(QMenu* menu) {
    m_icon.setContextMenu(menu);
}

void TrayIcon::IconPicture(TrayPicture picture) {
    m_level = picture;
    showPicture();
}

void TrayIcon::setLoad(std::optional<int> load) {
    m_load = load;
    showPicture();
}

void TrayIcon::setBusy(bool busy, const QString& toolTip) {
    m_busy = busy;
    showPicture();
    showToolTip(m_busy ? toolTip : m_toolTip);
}

void TrayIcon::paintNow() {
    // A new picture leaves a repaint request in the queue of the icon's window. Delivering the
    // requests that wait, and nothing else, paints it (and any other window that waits to be
    // painted) without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void TrayIcon::showPicture() {
    if (!m_busy && !m_level) {
        // Before the first level the icon keeps the program's picture, and gets it back after
        // a run that came before the first level.
        if (m_shown)
            m_icon.setIcon(programPicture());
        m_shown.reset();
        return;
    }
    // While busy the load's figure does not change the picture, only whether it is shown.
    const Shown picture =
        m_busy ? Shown{true, std::nullopt, m_load ? std::optional<int>(0) : std::nullopt}
               : Shown{false, m_level, m_load};
    // Setting the picture the icon already shows would only repaint it in the tray.
    if (m_shown == picture)
        return;
    m_shown = picture;
    if (m_busy)
        m_icon.setIcon(m_busyPictures.at(m_load ? 1 : 0));
    else
        m_icon.setIcon(m_load ? TrayPictures::icon(*m_level, m_load)
                              : m_pictures.at(static_cast<std::size_t>(*m_level)));
}

void TrayIcon::ShowIcon() {
    m_wanted = true;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        m_retry.start();
        return;
    }
    m_retry.stop();
    // show() on a visible icon only refreshes it; Qt never adds a second one.
    m_icon.show();
}

void TrayIcon::retryShow() {
    if (QSystemTrayIcon::isSystemTrayAvailable())
        ShowIcon();
}

void TrayIcon::RemoveIcon() {
    m_wanted = false;
    m_retry.stop();
    m_icon.hide();
}

void TrayIcon::setToolTip(const QString& text) {
    m_toolTip = text;
    if (!m_busy)
        showToolTip(text);
}

void TrayIcon::showToolTip(const QString& text) {
    m_icon.setToolTip(toolTipFor(text, m_statusNotifier));
}

QString TrayIcon::toolTipFor(const QString& text, bool statusNotifierItem) {
#ifdef Q_OS_WIN
    Q_UNUSED(statusNotifierItem);
    return text;
#else
    return statusNotifierItem ? text : plainToolTip(text);
#endif
}

QString TrayIcon::notificationBody(const QString& text, bool markup) {
    if (!markup)
        return text;
    // The entities that every service with body markup knows; "&quot;" is not among them.
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return escaped;
}

bool TrayIcon::notificationsRenderMarkup() {
#ifdef TAVLIN_HAVE_DBUS
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    if (!onSessionBus(service))
        return false;
    QDBusInterface notifications(service, QStringLiteral("/org/freedesktop/Notifications"), service,
                                 QDBusConnection::sessionBus());
    notifications.setTimeout(1000);
    const QDBusReply<QStringList> capabilities =
        notifications.call(QStringLiteral("GetCapabilities"));
    return capabilities.isValid() && capabilities.value().contains(QStringLiteral("body-markup"));
#else
    return false;
#endif
}

void TrayIcon::notify(const QString& title, const QString& text, bool warning) {
    // A StatusNotifierItem's notifications go to the desktop's service as they are; Qt's own
    // balloon and Windows show plain text.
    const bool markup = m_statusNotifier && notificationsRenderMarkup();
    m_icon.showMessage(title, notificationBody(text, markup),
                       warning ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information,
                       NotificationMs);
}

bool TrayIcon::inTray() const {
    // The host is asked again: a tray can go away after the icon went in.
    return m_wanted && !m_retry.isActive() && m_icon.isVisible() &&
           QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace tavlin
