#pragma once

#include <functional>

namespace tavlin {

/// Long work off the GUI thread while the GUI thread stays alive: it handles the window
/// system's events (repaints, the window manager's pings) and posted events, yet leaves user
/// input in the window system's queue and holds timers back (TimerHold) until the work ends.
class WorkThread {
public:
    /// Runs `work` on a thread of its own and returns when it has ended. Meanwhile the calling
    /// (GUI) thread waits in an event loop and calls `poll` every `pollIntervalMs` milliseconds,
    /// and once more after the work has ended. An exception thrown by `work` is thrown again
    /// here. Needs a QCoreApplication.
    static void run(const std::function<void()>& work, const std::function<void()>& poll,
                    int pollIntervalMs);
};

} // namespace tavlin
