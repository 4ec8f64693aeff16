/*
 * Connects the command server to the running program: each request becomes a
 * TavlinApp::commandLineRun, the keep-alive test asks the engine and the run-cost measurement, and
 * a failed listen is reported while the program carries on.
 */
#include "AppChannel.h"

#include "ActivityLog.h"
#include "TavlinApp.h"

#include <QDir>

#include <cstdio>

namespace tavlin {

CommandServer::Handler AppChannel::runs(TavlinApp& app) {
    // The lambda holds app by reference, so app must outlive the server; done is copied into the
    // completion callback so that the callback keeps its own.
    return [&app](const CommandRun::FreeRequest& request, CommandServer::Done done) {
        app.commandLineRun(
            request.mb, request.cost, [done](const QStringList& entries, bool completed) {
                done(entries, completed ? CommandRun::Completed : CommandRun::Refused);
            });
    };
}

CommandServer::Working AppChannel::working(TavlinApp& app) {
    // A command that waits for a run's cost hears from the program during its minute too.
    return [&app] { return app.engine().running() || app.runCost().measuring(); };
}

bool AppChannel::open(CommandServer& server, ActivityLog& log) {
    if (server.listen())
        return true;
    // An empty name means serverName found no runtime folder, which picks the first of the two
    // messages.
    const QString name = CommandChannel::serverName();
    const QString text =
        name.isEmpty()
            ? QStringLiteral("Tavlin has no runtime folder of the user's own for its command "
                             "channel: tavlin --free cannot reach this program.")
            : QStringLiteral("Tavlin cannot open its command channel %1 (another program may "
                             "hold it): tavlin --free cannot reach this program.")
                  .arg(QDir::toNativeSeparators(name));
    std::fprintf(stderr, "%s\n", qPrintable(text));
    log.append(text);
    return false;
}

} // namespace tavlin
