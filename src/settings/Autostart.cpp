/*
 * Writes or removes the entry that starts the program at login. On Windows, apply() sets or
 * deletes a value under the current user's Run key holding the quoted program path. Elsewhere it
 * builds a desktop entry with entryText(), which prefers the installation launcher found by
 * launcherPath() and otherwise runs the program in its working folder. The command is quoted by
 * execArgument(), and the entry is saved atomically at entryPath().
 */
#include "Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

#ifndef TAVLIN_LAUNCHER_FROM_PROGRAM
// A build may set another launcher path, relative to the program's folder.
#define TAVLIN_LAUNCHER_FROM_PROGRAM "../../bin/tavlin"
#endif

namespace tavlin {

namespace {

constexpr const char* EntryName = "tavlin.desktop";

/// A desktop entry string value: backslashes doubled. Line breaks cannot be written.
QString escapeValue(const QString& text) {
    QString out = text;
    // Backslash is the escape character of desktop entry string values, so each one is doubled.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return out;
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

const char* const Autostart::LauncherFromProgram = TAVLIN_LAUNCHER_FROM_PROGRAM;

Autostart::Autostart(QString programPath, QString workingDir, QString configDir)
    : m_programPath(std::move(programPath)), m_workingDir(std::move(workingDir)),
      m_configDir(std::move(configDir)) {}

Autostart Autostart::forThisProgram() {
    return Autostart(QCoreApplication::applicationFilePath(), QDir::currentPath(),
                     QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString Autostart::entryPath() const {
    return QDir(m_configDir).filePath(QStringLiteral("autostart/") + QLatin1String(EntryName));
}

// Example: the program /usr/libexec/tavlin/tavlin resolves ../../bin/tavlin from
// /usr/libexec/tavlin to /usr/bin/tavlin; only an existing executable file counts.
QString Autostart::launcherPath() const {
    const QFileInfo program(m_programPath);
    const QFileInfo launcher(
        QDir::cleanPath(program.absoluteDir().filePath(QLatin1String(LauncherFromProgram))));
    if (launcher.isFile() && launcher.isExecutable())
        return launcher.absoluteFilePath();
    return {};
}

QString Autostart::execArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = argument.isEmpty();
    for (const QChar c : argument)
        quote = quote || reserved.contains(c);
    QString out;
    if (quote) {
        out += QLatin1Char('"');
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            out += c;
        }
        out += QLatin1Char('"');
    } else {
        out = argument;
    }
    // The quoting rule applies after the value's own escapes, and % starts a field code.
    out = escapeValue(out);
    out.replace(QLatin1Char('%'), QLatin1String("%%"));
    return out;
}

std::optional<QString> Autostart::entryText() const {
    const QString launcher = launcherPath();
    const QString program = launcher.isEmpty() ? m_programPath : launcher;
    // The working folder only matters without a launcher, because the Path line is written only in
    // that case.
    if (hasLineBreak(program) || (launcher.isEmpty() && hasLineBreak(m_workingDir)))
        return std::nullopt;
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Tavlin\n"
                                  "Comment=Watch physical memory and free it on request\n");
    text += QStringLiteral("Exec=") + execArgument(program) + QLatin1Char('\n');
    // The launcher finds the data folder itself; the program reads its files from the folder
    // it starts in.
    if (launcher.isEmpty())
        text += QStringLiteral("Path=") + escapeValue(m_workingDir) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text;
}

bool Autostart::apply(bool enabled) const {
#ifdef Q_OS_WIN
    QSettings run(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
        QSettings::NativeFormat);
    if (enabled)
        run.setValue(QStringLiteral("Tavlin"),
                     QLatin1Char('"') + QDir::toNativeSeparators(m_programPath) + QLatin1Char('"'));
    else
        run.remove(QStringLiteral("Tavlin"));
    run.sync();
    return run.status() == QSettings::NoError;
#else
    const QString path = entryPath();
    // Disabling succeeds when the entry is already absent.
    if (!enabled)
        return !QFileInfo::exists(path) || QFile::remove(path);
    const auto text = entryText();
    if (!text || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the entry only at commit(), so a failed or
    // short write leaves any old entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text->toUtf8();
    return file.write(bytes) == bytes.size() && file.commit();
#endif
}

} // namespace tavlin
