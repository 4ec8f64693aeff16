#pragma once

#include <functional>
#include <thread>

namespace tavlin {

/// Long work off the GUI thread while the GUI thread stays alive: it handles the window
/// system's events (repaints, the window manager's pings) and posted events, yet leaves user
/// input in the window system's queue and holds timers back (TimerHold) until the work ends.
class WorkThread {
public:
    /// Starts a thread that runs the function given; throws std::system_error when the system
    /// has no thread to give (as std::thread does).
    using Starter = std::function<std::thread(std::function<void()>)>;

    /// Runs `work` on a thread of its own and returns when it has ended. Meanwhile the calling
    /// (GUI) thread waits in an event loop and calls `poll` every `pollIntervalMs` milliseconds,
    /// and once more after the work has ended.
    ///
    /// Error conventions: the work is never left running. An exception thrown by `work`, by
    /// `poll` or by anything else the event loop runs is thrown again here once the work has
    /// ended (a poll that threw is not called again); the work's own comes first. When no
    /// thread can be started, std::system_error is thrown and nothing ran. Needs a
    /// QCoreApplication.
    static void run(const std::function<void()>& work, const std::function<void()>& poll,
                    int pollIntervalMs);

    /// How threads are started from now on; an empty starter restores std::thread. For tests
    /// that need a system without threads to give.
    static void setStarter(Starter starter);
};

} // namespace tavlin
