#include "AppChannel.h"
#include "CommandChannel.h"
#include "CommandLine.h"
#include "CommandRun.h"
#include "DataFolder.h"
#include "OutputRoute.h"
#include "Platform.h"
#include "TavlinApp.h"
#include "Version.h"

#ifdef Q_OS_WIN
#include "WindowsConsole.h"
#endif

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>

namespace {

/// Makes the data folder the current directory, made or refreshed first. On Windows the
/// program chooses the folder, and where it cannot be made works in the folder it was started
/// in. On Linux an installation's launcher names it; a start without it (the build's run
/// folder) works where it was started. False, after saying so, when the named folder cannot
/// be made: Tavlin would otherwise write its files wherever it was started.
bool useDataFolder() {
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString languages = tavlin::DataFolder::shippedLanguages(programDir);
#ifdef Q_OS_WIN
    const QString folder =
        tavlin::DataFolder::choose(programDir, qEnvironmentVariable("LOCALAPPDATA"));
    if (tavlin::DataFolder::prepareWith(folder, languages))
        QDir::setCurrent(folder);
    return true;
#else
    const QString folder = qEnvironmentVariable(tavlin::DataFolder::EnvironmentName);
    // Not handed on to the programs Tavlin starts.
    qunsetenv(tavlin::DataFolder::EnvironmentName);
    if (folder.isEmpty())
        return true;
    if (tavlin::DataFolder::prepareWith(folder, languages) && QDir::setCurrent(folder))
        return true;
    const QString text =
        QStringLiteral("Tavlin cannot make its data folder %1: a file of that name is in the "
                       "way, or the folder above it cannot be written.")
            .arg(QDir::toNativeSeparators(folder));
    std::fprintf(stderr, "%s\n", qPrintable(text));
    // The command line's commands run without a GUI.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::critical(nullptr, QString::fromLatin1(tavlin::kProgramTitle), text);
    return false;
#endif
}

/// Shows the text of a command line that does not start the program. On Windows Tavlin is a
/// GUI program, whose standard streams go nowhere unless the caller redirected them: the text
/// goes to the console it was started from, or into a message box when there is none.
void showText(const QString& text, bool error) {
#ifdef Q_OS_WIN
    namespace console = tavlin::WindowsConsole;
    const bool redirected =
        console::redirected(error ? console::Stream::Error : console::Stream::Output);
    const bool parentConsole = !redirected && console::attachParentConsole();
    if (tavlin::chooseOutputRoute(redirected, parentConsole) == tavlin::OutputRoute::MessageBox) {
        console::showMessage(QString::fromLatin1(tavlin::kProgramTitle).toStdWString(),
                             text.toStdWString(), error);
        return;
    }
#endif
    std::FILE* stream = error ? stderr : stdout;
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

void showText(const tavlin::CommandLine& commandLine) {
    showText(commandLine.text(), commandLine.action() == tavlin::CommandLine::Action::Refuse);
}

/// `--status` and `--free [MB]`: run without a GUI, in the data folder as the program uses it.
/// A run goes to the Tavlin that runs already, where there is one.
int runCommand(int argc, char* argv[], const tavlin::CommandLine& commandLine) {
    QCoreApplication app(argc, argv);
    if (!useDataFolder())
        return 1;
    const tavlin::Platform platform = tavlin::createSystemPlatform();
    const QString dir = QDir::currentPath();
    const tavlin::CommandRun::FreeRequest request{commandLine.freeMB(), commandLine.cost()};
    tavlin::CommandResult result;
    if (commandLine.action() == tavlin::CommandLine::Action::Status) {
        result.lines =
            commandLine.json()
                ? QStringList{tavlin::CommandRun::statusJson(
                      *platform.memory, platform.holders.get(), platform.guards.get(), dir)}
                : tavlin::CommandRun::status(*platform.memory, platform.holders.get(), dir);
    } else if (const auto answer = tavlin::CommandChannel::askRunning(request)) {
        result = *answer;
    } else {
        result = tavlin::CommandRun::freeMemory(*platform.memory, dir, request);
    }
    if (!result.lines.isEmpty() || result.error.isEmpty())
        showText(result.lines.join(QLatin1Char('\n')) + QLatin1Char('\n'), false);
    if (!result.error.isEmpty())
        showText(result.error + QLatin1Char('\n'), true);
    return result.exitStatus;
}

/// The desktop that Qt's platform plugin found: an X server, or one that Tavlin cannot hold a
/// shortcut on (Wayland, no display).
tavlin::ShortcutDesktop shortcutDesktop() {
    tavlin::ShortcutDesktop desktop;
#if QT_CONFIG(xcb)
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        desktop.x11 = x11->connection();
#endif
    return desktop;
}

} // namespace

int main(int argc, char* argv[]) {
    // Help, version and the common case of no arguments are settled before the GUI comes up,
    // so that `tavlin --version` works without a display. Arguments that are not ours may be
    // Qt's own options, which only QApplication knows and takes out of the list: those are
    // read again once it has.
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));
    const tavlin::CommandLine early = tavlin::CommandLine::read(raw);
    if (early.action() == tavlin::CommandLine::Action::Free ||
        early.action() == tavlin::CommandLine::Action::Status)
        return runCommand(argc, argv, early);
    if (early.action() != tavlin::CommandLine::Action::Run &&
        (early.action() != tavlin::CommandLine::Action::Refuse ||
         !tavlin::CommandLine::mayHoldQtOptions(raw))) {
        showText(early);
        return early.exitStatus();
    }

    QApplication app(argc, argv);
    app.setApplicationName(QString::fromLatin1(tavlin::kProgramTitle));
    app.setApplicationVersion(QString::fromLatin1(tavlin::kProgramVersionText));
    if (early.action() == tavlin::CommandLine::Action::Refuse) {
        const tavlin::CommandLine commandLine = tavlin::CommandLine::read(app.arguments());
        if (commandLine.action() != tavlin::CommandLine::Action::Run) {
            showText(commandLine);
            return commandLine.exitStatus();
        }
    }
    // Tavlin lives in the tray: hiding its last window must not end it.
    app.setQuitOnLastWindowClosed(false);
    if (!useDataFolder())
        return 1;

    tavlin::QtMessageBoxes messages;
    tavlin::ImmediateExit process;
    tavlin::Platform platform = tavlin::createSystemPlatform();
    platform.shortcut = tavlin::createGlobalShortcut(shortcutDesktop());
    tavlin::TavlinApp tavlin(std::move(platform), messages, process);
    tavlin.start();
    // Only the one running program gets here: a second one ended in start().
    tavlin::CommandServer commands(tavlin::AppChannel::runs(tavlin),
                                   tavlin::AppChannel::working(tavlin));
    tavlin::AppChannel::open(commands, tavlin.log());
    return app.exec();
}
