/*
 * Chooses the per-user runtime folder by testing each candidate in turn against one rule: an
 * absolute folder, not a link, owned by the effective user, with no group or other permission
 * bits. Only the last candidate is ever created.
 */
#include "RuntimeFolder.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace tavlin::RuntimeFolder {

bool qualifies(const QString& folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;
    const QFileInfo info(folder);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // A folder with mode 0755 fails on its group and other bits; only 0700 or stricter passes.
    return info.isDir() && !info.isSymLink() && (info.permissions() & others) == 0 &&
           info.ownerId() == ::geteuid();
}

QString choose(const QString& variable, const QString& usersBase, const QString& temporary) {
    const QString user = QString::number(::geteuid());
    if (qualifies(variable))
        return variable;
    const QString session = usersBase + QLatin1Char('/') + user;
    if (qualifies(session))
        return session;
    const QString own = temporary + QStringLiteral("/tavlin-") + user;
    // mkdir fails when something is in the way already; the check below judges what is there.
    QDir().mkdir(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // If a folder already exists here with the wrong owner or mode, the result is empty rather
    // than some other place.
    return qualifies(own) ? own : QString();
}

QString path() {
    return choose(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/run/user"),
                  QDir::tempPath());
}

} // namespace tavlin::RuntimeFolder
