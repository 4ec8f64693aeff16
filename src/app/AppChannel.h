#pragma once

#include "CommandServer.h"

namespace tavlin {

class ActivityLog;
class TavlinApp;

/// The command channel as the running program serves it: what a request does there, and a
/// channel that cannot be opened.
namespace AppChannel {

/// Each request as TavlinApp::commandLineRun's run: exit status 0 when it completed, else 1.
CommandServer::Handler runs(TavlinApp& app);
/// True while the program's engine has a run in progress.
CommandServer::Working working(TavlinApp& app);
/// Starts `server`. When it cannot listen, says so on standard error and in the activity log;
/// the program runs on without the channel, and `tavlin --free` then cannot reach it.
bool open(CommandServer& server, ActivityLog& log);

} // namespace AppChannel

} // namespace tavlin
