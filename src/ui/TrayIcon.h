#pragma once

#include "Ports.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <array>
#include <optional>

class QMenu;

namespace tavlin {

/// The notification-area icon over QSystemTrayIcon, with the tooltip "Tavlin". ShowIcon
/// waits for a tray host when none is up yet (a desktop that is still starting) and puts the
/// icon up as soon as one appears.
///
/// Qt shows the icon in one of two ways, chosen once when the icon is made: as a
/// StatusNotifierItem over D-Bus when a StatusNotifierWatcher with a registered host runs on
/// the session bus (KDE Plasma, GNOME with the AppIndicator extension, XFCE, most Wayland
/// desktops), otherwise as an XEmbed icon in the X tray. The icon reads its mouse events
/// accordingly: a double-click asks for the main window on both; a StatusNotifierItem host
/// reports its primary action (a left click) as a single click and never a double-click, so
/// there the single click asks for the main window too.
class TrayIcon final : public QObject, public TrayPort, public NotificationPort {
    Q_OBJECT
public:
    static constexpr int RetryIntervalMs = 1000;

    explicit TrayIcon(QObject* parent = nullptr);

    void IconPicture(TrayPicture picture) override;
    /// The memory load written on the level's picture, in whole percent; empty for the plain
    /// pictures. The picture is drawn again only when the load or the level changed.
    void setLoad(std::optional<int> load);
    /// Line of the tooltip while a run frees memory: "Freeing memory…".
    static constexpr int BusyLine = 231;
    /// While `busy`, the icon shows the busy picture (TrayPictures::drawBusy) and the tooltip
    /// `toolTip`, whatever the level, the load and the level's tooltip do meanwhile; they are
    /// kept, and shown again, as they stand then, once the icon is no longer busy.
    void setBusy(bool busy, const QString& toolTip = {});
    bool busy() const { return m_busy; }
    /// Paints the picture just set at once, before the caller goes on with long work. An
    /// XEmbed icon is a window of this program, repainted from the event loop; a
    /// StatusNotifierItem host has been told over D-Bus already when the picture was set.
    static void paintNow();
    void ShowIcon() override;
    void RemoveIcon() override;
    /// A notification from the icon: on a StatusNotifierItem desktop and on Windows the
    /// desktop's own notifications, on an XEmbed tray Qt's balloon by the icon.
    void notify(const QString& title, const QString& text, bool warning) override;
    static constexpr int NotificationMs = 10000;

    /// The tooltip: `text` as it stands, never read as markup (a language line may hold "<").
    /// While busy it is kept for afterwards.
    void setToolTip(const QString& text);
    /// What the icon holds for the plain `text`: the text itself where the tray shows it as
    /// plain text (a StatusNotifierItem's title, Windows), else plainToolTip(text) for Qt's own
    /// tooltip, which takes a text with a tag in it for rich text.
    static QString toolTipFor(const QString& text, bool statusNotifierItem);
    /// The body of a notification for a notification service that renders markup in bodies
    /// (`markup`) or not: escaped for the first, as it stands for the second.
    static QString notificationBody(const QString& text, bool markup);
    /// True when the desktop's notification service (org.freedesktop.Notifications) announces
    /// that it renders markup in bodies ("body-markup"), as GNOME, KDE, dunst and mako do.
    static bool notificationsRenderMarkup();

    /// The menu the icon opens. On an XEmbed tray Qt pops it up on a right click; a
    /// StatusNotifierItem host gets it over DBusMenu and draws it itself.
    void setContextMenu(QMenu* menu);
    /// True while a tray host shows the icon: only then can a window hide into the tray and
    /// still be brought back.
    bool inTray() const;
    /// True when Qt shows the icon as a StatusNotifierItem.
    bool statusNotifierItem() const { return m_statusNotifier; }

    /// Whether a mouse event on the icon asks for the main window, on an XEmbed tray or on a
    /// StatusNotifierItem host.
    static bool asksForView(QSystemTrayIcon::ActivationReason reason, bool statusNotifierItem);
    /// True when the session bus has a StatusNotifierWatcher with a host registered: the test
    /// by which Qt decides to show its icons as StatusNotifierItems.
    static bool statusNotifierHostRegistered();

    /// The picture a level shows, in every size a tray asks for.
    static QIcon pictureIcon(TrayPicture picture);
    /// The program's own picture, shown before the first level.
    static QIcon programPicture();
    QSystemTrayIcon& icon() { return m_icon; }
    bool waitingForTray() const { return m_retry.isActive(); }

signals:
    /// The user asked for the main window from the icon.
    void viewRequested();

private:
    void retryShow();
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    void showPicture();
    void showToolTip(const QString& text);

    /// Probed before m_icon is made, so that it answers for the same moment as Qt's choice.
    bool m_statusNotifier;
    QSystemTrayIcon m_icon;
    QTimer m_retry;
    /// ShowIcon was called and RemoveIcon was not.
    bool m_wanted = false;
    /// The level pictures, drawn once: the watcher sets one on every evaluation.
    std::array<QIcon, 3> m_pictures;
    /// The busy picture without and with the load shown, drawn once.
    std::array<QIcon, 2> m_busyPictures;
    std::optional<TrayPicture> m_level;
    std::optional<int> m_load;
    bool m_busy = false;
    QString m_toolTip; ///< the level's tooltip, shown whenever the icon is not busy
    /// What the icon shows now, so that an unchanged sample draws nothing: the level and the
    /// load, or while busy no level and a load of 0 where the load is shown.
    struct Shown {
        bool busy = false;
        std::optional<TrayPicture> level;
        std::optional<int> load;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    std::optional<Shown> m_shown;
};

} // namespace tavlin
