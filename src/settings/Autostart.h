#pragma once

#include <QString>

#include <optional>

namespace tavlin {

/// Start at login, the setting Check2: an entry that the desktop starts Tavlin from when the
/// user logs in. On Linux and other XDG desktops it is the autostart entry
/// `<config folder>/autostart/tavlin.desktop`; on Windows the value "Tavlin" under the user's
/// Run key. The entry starts Tavlin the way it runs now: through the launcher of an
/// installation (which finds the user's data folder itself), or else the program itself in
/// the folder it runs in, which holds its language and options files.
class Autostart {
public:
    /// The installation's launcher, relative to the program (the program lies under libexec,
    /// the launcher under bin).
    static const char* const LauncherFromProgram;

    /// `programPath`: Tavlin's executable; `workingDir`: the folder it runs in;
    /// `configDir`: the user's configuration folder (XDG_CONFIG_HOME).
    Autostart(QString programPath, QString workingDir, QString configDir);
    /// For the program that runs: its executable, the current folder and the user's
    /// configuration folder.
    static Autostart forThisProgram();

    /// Where the autostart entry lies.
    QString entryPath() const;
    /// The installation's launcher beside the program; empty when there is none (a program
    /// run from its build folder).
    QString launcherPath() const;
    /// The text of the autostart entry; none when the command cannot be written in one (a
    /// path with a line break).
    std::optional<QString> entryText() const;

    /// Writes the entry when `enabled`, else removes it; a missing entry stays missing.
    /// The entry is replaced as a whole. Returns false when it cannot be written or removed.
    bool apply(bool enabled) const;

    /// One argument of an Exec line, quoted where the desktop entry rules ask for it, with
    /// `%` doubled and the escapes of a desktop entry value applied.
    static QString execArgument(const QString& argument);

private:
    QString m_programPath;
    QString m_workingDir;
    QString m_configDir;
};

} // namespace tavlin
