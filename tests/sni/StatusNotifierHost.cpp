// A StatusNotifierItem tray of our own for the end-to-end tests: a StatusNotifierWatcher with
// a host registered on the session bus (the test runs it on a private bus), and commands
// that act on the registered item as a tray would: activate it, read its icon, read and
// click its exported menu.
//
// Usage: tavlin-sni-host serve               watcher and host, and the desktop's notification
//                                            service; logs item events and notifications
//                                            ("notify SUMMARY|BODY|ICON|URGENCY") to stdout
//        tavlin-sni-host items               the registered items, one a line
//        tavlin-sni-host activate            the host's primary action (a left click)
//        tavlin-sni-host icon NAME=PNG ...   the NAME whose picture the item's icon shows
//        tavlin-sni-host save-icon PNG      the largest picture of the item's icon, saved
//        tavlin-sni-host menu                the exported menu, one item a line, indented
//        tavlin-sni-host click LABEL         a "clicked" event on the item with that label
// A command ends with status 0 when it did its work, 1 when it could not, 2 on bad usage.

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");
const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

/// One picture of an item's IconPixmap: width, height and ARGB32 bytes in network order.
struct IconImage {
    int width = 0;
    int height = 0;
    QByteArray bytes;
};

const QDBusArgument& operator>>(const QDBusArgument& arg, IconImage& image) {
    arg.beginStructure();
    arg >> image.width >> image.height >> image.bytes;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const IconImage& image) {
    arg.beginStructure();
    arg << image.width << image.height << image.bytes;
    arg.endStructure();
    return arg;
}

/// One node of an exported menu: its id, properties and children.
struct MenuNode {
    int id = 0;
    QVariantMap properties;
    std::vector<MenuNode> children;
};

const QDBusArgument& operator>>(const QDBusArgument& arg, MenuNode& node) {
    arg.beginStructure();
    arg >> node.id >> node.properties;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        MenuNode childNode;
        child.variant().value<QDBusArgument>() >> childNode;
        node.children.push_back(std::move(childNode));
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

/// The watcher and the host in one: items register here, hosts ask here what is registered.
class StatusNotifierHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit StatusNotifierHost(QDBusConnection bus) : m_bus(bus), m_owners(QString(), bus) {
        m_owners.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(&m_owners, &QDBusServiceWatcher::serviceUnregistered, this,
                &StatusNotifierHost::serviceGone);
    }
    QStringList items() const { return m_items; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    /// `service` is a bus name, or the item's object path on the caller's connection.
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        QString name = service;
        QString path = ItemPath;
        if (service.startsWith(QLatin1Char('/'))) {
            name = message.service();
            path = service;
        }
        const QString item = name + path;
        if (m_items.contains(item))
            return;
        m_items << item;
        m_owners.addWatchedService(name);
        m_bus.connect(name, path, ItemInterface, QStringLiteral("NewIcon"), this,
                      SLOT(iconChanged()));
        log(QStringLiteral("item-registered ") + item);
        emit StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString& service) {
        log(QStringLiteral("host-registered ") + service);
    }

signals:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

private slots:
    void iconChanged() { log(QStringLiteral("new-icon")); }

private:
    void serviceGone(const QString& name) {
        for (const QString& item : QStringList(m_items)) {
            if (item.startsWith(name + QLatin1Char('/'))) {
                m_items.removeAll(item);
                log(QStringLiteral("item-unregistered ") + item);
                emit StatusNotifierItemUnregistered(item);
            }
        }
        m_owners.removeWatchedService(name);
    }
    static void log(const QString& line) { out() << line << Qt::endl; }

    QDBusConnection m_bus;
    QDBusServiceWatcher m_owners;
    QStringList m_items;
};

/// The desktop's notification service (org.freedesktop.Notifications), as far as a program
/// that sends notifications uses it: each notification is logged.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    using QObject::QObject;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout) {
        Q_UNUSED(appName);
        Q_UNUSED(replacesId);
        Q_UNUSED(actions);
        Q_UNUSED(expireTimeout);
        // The icon names the kind of notice; the urgency (0 low, 1 normal, 2 critical) is
        // logged only where the sender gives one.
        const QVariant urgency = hints.value(QStringLiteral("urgency"));
        out() << "notify " << summary << '|' << body << '|' << appIcon << '|'
              << (urgency.isValid() ? QString::number(urgency.toInt()) : QStringLiteral("-"))
              << Qt::endl;
        return ++m_last;
    }
    // As GNOME, KDE, dunst and mako do: bodies are read as markup.
    QStringList GetCapabilities() {
        return {QStringLiteral("body"), QStringLiteral("body-markup")};
    }
    void CloseNotification(uint id) { Q_UNUSED(id); }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("Tavlin tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("tavlin-sni-host");
    }

private:
    uint m_last = 0;
};

int serve() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qWarning("no session bus");
        return 1;
    }
    static StatusNotifierHost watcher(bus);
    if (!bus.registerObject(WatcherPath, &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties)) {
        qWarning("cannot register the watcher object");
        return 1;
    }
    const QString host =
        QStringLiteral("org.kde.StatusNotifierHost-%1").arg(QCoreApplication::applicationPid());
    // The host's name first, so that whoever sees the watcher sees a host registered too.
    if (!bus.registerService(host) || !bus.registerService(WatcherService)) {
        qWarning("cannot take the watcher's name: %s", qPrintable(bus.lastError().message()));
        return 1;
    }
    static NotificationServer notifications;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        qWarning("cannot serve notifications: %s", qPrintable(bus.lastError().message()));
        return 1;
    }
    out() << "serving" << Qt::endl;
    return QCoreApplication::exec();
}

QVariant watcherProperty(const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        WatcherService, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << WatcherService << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

/// The first registered item as bus name and object path; false when there is none.
bool firstItem(QString& service, QString& path) {
    const QStringList items = watcherProperty("RegisteredStatusNotifierItems").toStringList();
    if (items.isEmpty())
        return false;
    const QString item = items.first();
    const int slash = item.indexOf(QLatin1Char('/'));
    service = item.left(slash);
    path = item.mid(slash);
    return true;
}

QVariant itemProperty(const QString& service, const QString& path, const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << ItemInterface << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

int items() {
    const QVariant list = watcherProperty("RegisteredStatusNotifierItems");
    if (!list.isValid())
        return 1;
    for (const QString& item : list.toStringList())
        out() << item << Qt::endl;
    return 0;
}

int activate() {
    QString service, path;
    if (!firstItem(service, path))
        return 1;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, ItemInterface, QStringLiteral("Activate"));
    call << 0 << 0;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    return reply.type() == QDBusMessage::ReplyMessage ? 0 : 1;
}

/// Mean difference per channel between an icon picture and a PNG of the same size, or the
/// largest double when the sizes differ.
double difference(const IconImage& image, const QImage& png) {
    if (image.width != png.width() || image.height != png.height() ||
        image.bytes.size() != qsizetype(image.width) * image.height * 4)
        return std::numeric_limits<double>::max();
    double sum = 0;
    const auto* bytes = reinterpret_cast<const uchar*>(image.bytes.constData());
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) {
            const QRgb pixel = png.pixel(x, y);
            const uchar* argb = bytes + 4 * (y * image.width + x);
            sum += qAbs(argb[0] - qAlpha(pixel)) + qAbs(argb[1] - qRed(pixel)) +
                   qAbs(argb[2] - qGreen(pixel)) + qAbs(argb[3] - qBlue(pixel));
        }
    }
    return sum / (4.0 * png.width() * png.height());
}

/// The pictures of the first item's icon; false when there is no item.
bool iconImages(std::vector<IconImage>& images) {
    QString service, path;
    if (!firstItem(service, path))
        return false;
    const QVariant pixmaps = itemProperty(service, path, QStringLiteral("IconPixmap"));
    const QDBusArgument arg = pixmaps.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        IconImage image;
        arg >> image;
        images.push_back(image);
    }
    arg.endArray();
    return true;
}

/// Saves the largest picture of the item's icon as PNG, as a tray would draw it.
int saveIcon(const QString& file) {
    std::vector<IconImage> images;
    if (!iconImages(images) || images.empty())
        return 1;
    const auto largest =
        std::max_element(images.begin(), images.end(),
                         [](const IconImage& a, const IconImage& b) { return a.width < b.width; });
    if (largest->bytes.size() != qsizetype(largest->width) * largest->height * 4)
        return 1;
    QImage picture(largest->width, largest->height, QImage::Format_ARGB32);
    const auto* bytes = reinterpret_cast<const uchar*>(largest->bytes.constData());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const uchar* argb = bytes + 4 * (y * largest->width + x);
            picture.setPixel(x, y, qRgba(argb[1], argb[2], argb[3], argb[0]));
        }
    out() << largest->width << Qt::endl;
    return picture.save(file) ? 0 : 1;
}

int icon(const QStringList& candidates) {
    std::vector<IconImage> images;
    if (!iconImages(images))
        return 1;
    QString best = QStringLiteral("unknown");
    double bestDifference = 8.0; // per channel, out of 255: a different picture is far above
    for (const QString& candidate : candidates) {
        const QString name = candidate.section(QLatin1Char('='), 0, 0);
        const QImage png =
            QImage(candidate.section(QLatin1Char('='), 1)).convertToFormat(QImage::Format_ARGB32);
        for (const IconImage& image : images) {
            const double d = difference(image, png);
            if (d < bestDifference) {
                bestDifference = d;
                best = name;
            }
        }
    }
    out() << best << Qt::endl;
    return 0;
}

/// The exported menu of the first item, read in full.
bool readMenu(QString& service, QString& menuPath, MenuNode& root) {
    QString path;
    if (!firstItem(service, path))
        return false;
    menuPath = itemProperty(service, path, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    if (menuPath.isEmpty() || menuPath == QLatin1String("/NO_DBUSMENU"))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(service, menuPath, MenuInterface,
                                                       QStringLiteral("GetLayout"));
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return false;
    reply.arguments().at(1).value<QDBusArgument>() >> root;
    return true;
}

void printMenu(const MenuNode& node, int depth) {
    for (const MenuNode& child : node.children) {
        const bool separator =
            child.properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
        const bool hidden = child.properties.contains(QStringLiteral("visible")) &&
                            !child.properties.value(QStringLiteral("visible")).toBool();
        if (hidden)
            continue;
        out() << QString(2 * depth, QLatin1Char(' '))
              << (separator ? QStringLiteral("-")
                            : child.properties.value(QStringLiteral("label")).toString())
              << Qt::endl;
        printMenu(child, depth + 1);
    }
}

int menu() {
    QString service, menuPath;
    MenuNode root;
    if (!readMenu(service, menuPath, root))
        return 1;
    printMenu(root, 0);
    return 0;
}

const MenuNode* findLabel(const MenuNode& node, const QString& label) {
    for (const MenuNode& child : node.children) {
        if (child.properties.value(QStringLiteral("label")).toString() == label)
            return &child;
        if (const MenuNode* found = findLabel(child, label))
            return found;
    }
    return nullptr;
}

int click(const QString& label) {
    QString service, menuPath;
    MenuNode root;
    if (!readMenu(service, menuPath, root))
        return 1;
    const MenuNode* item = findLabel(root, label);
    if (!item)
        return 1;
    QDBusMessage event =
        QDBusMessage::createMethodCall(service, menuPath, MenuInterface, QStringLiteral("Event"));
    event << item->id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    // An item that ends the program gives no reply: only the sending counts.
    QDBusConnection::sessionBus().call(event, QDBus::Block, 2000);
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(IconImage)
Q_DECLARE_METATYPE(MenuNode)

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<IconImage>();
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == QLatin1String("serve"))
        return serve();
    if (command == QLatin1String("items"))
        return items();
    if (command == QLatin1String("activate"))
        return activate();
    if (command == QLatin1String("icon") && args.size() > 1)
        return icon(args.mid(1));
    if (command == QLatin1String("save-icon") && args.size() == 2)
        return saveIcon(args.at(1));
    if (command == QLatin1String("menu"))
        return menu();
    if (command == QLatin1String("click") && args.size() == 2)
        return click(args.at(1));
    std::fputs("usage: tavlin-sni-host serve|items|activate|icon NAME=PNG...|save-icon PNG|menu|"
               "click LABEL\n",
               stderr);
    return 2;
}

#include "StatusNotifierHost.moc"
