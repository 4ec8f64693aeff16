#include "TrayIcon.h"

#include "Version.h"

namespace tavlin {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {
    m_icon.setToolTip(QString::fromLatin1(kProgramTitle));
    m_icon.setIcon(QIcon(QStringLiteral(":/assets/tavlin-32.png")));
    for (const TrayPicture picture : {TrayPicture::Red, TrayPicture::Yellow, TrayPicture::Green})
        m_pictures.at(static_cast<std::size_t>(picture)) = pictureIcon(picture);
    m_retry.setInterval(RetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &TrayIcon::retryShow);
}

QIcon TrayIcon::pictureIcon(TrayPicture picture) {
    switch (picture) {
    case TrayPicture::Red:
        return QIcon(QStringLiteral(":/assets/tray_red.png"));
    case TrayPicture::Yellow:
        return QIcon(QStringLiteral(":/assets/tray_yellow.png"));
    case TrayPicture::Green:
        return QIcon(QStringLiteral(":/assets/tray_green.png"));
    }
    return {};
}

void TrayIcon::IconPicture(TrayPicture picture) {
    // Setting the picture the icon already shows would only repaint it in the tray.
    if (m_current == picture)
        return;
    m_current = picture;
    m_icon.setIcon(m_pictures.at(static_cast<std::size_t>(picture)));
}

void TrayIcon::ShowIcon() {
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
    m_retry.stop();
    m_icon.hide();
}

} // namespace tavlin
