#pragma once

#include <QString>

namespace tavlin {

/// The user's runtime folder, the one place where the single-instance lock and the command
/// channel's socket live, so that a program and a command always meet there: `tavlin --free`
/// from cron or `sudo -u` lacks XDG_RUNTIME_DIR more often than not, yet must find the socket
/// of the Tavlin that runs in the user's session.
///
/// A folder qualifies only when it is a folder of the effective user, no link, and closed to
/// the group and others (mode 0700), so that no other user can read, replace or block what is
/// put there. Looked for in this order:
///   1. $XDG_RUNTIME_DIR;
///   2. /run/user/<euid>, the folder that systemd-logind makes for the session and names in
///      $XDG_RUNTIME_DIR: a process without the variable (cron, sudo) finds the same one;
///   3. tavlin-<euid> in the temporary folder, made with mode 0700 when it is missing.
/// Qt's QStandardPaths::RuntimeLocation is not used: it warns on stderr whenever the variable is
/// unset and makes a folder of its own choosing.
namespace RuntimeFolder {

/// The folder by the rules above; empty when none qualifies (then the caller has no safe place
/// and does without).
QString path();

/// The rule itself over given places: the variable's value (empty when unset), the folder that
/// holds the users' runtime folders ("/run/user") and the temporary folder.
QString choose(const QString& variable, const QString& usersBase, const QString& temporary);

/// True for a folder of the effective user that is no link and closed to the group and others.
bool qualifies(const QString& folder);

} // namespace RuntimeFolder

} // namespace tavlin
