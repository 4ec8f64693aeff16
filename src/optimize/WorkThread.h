#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

class QTimer;

namespace tavlin {

class TimerHold;

/// Long work off the GUI thread, while the GUI thread goes on in its own event loop: it paints
/// and answers the window system and handles posted events, but the program takes no user
/// input (it is kept, and reaches its windows after the work, in order) and no timer of the
/// GUI thread fires (TimerHold) until the work has ended. Nothing runs an event loop inside
/// another: start() returns at once, and finished() comes from the event loop.
///
/// Error conventions: what the work throws, and what the progress poll throws, is kept for
/// error() (the work's first); a poll that threw is not called again. The work is never left
/// running: the destructor waits for it.
class WorkThread final : public QObject {
    Q_OBJECT
public:
    /// Starts a thread that runs the function given; throws std::system_error when the system
    /// has no thread to give (as std::thread does).
    using Starter = std::function<std::thread(std::function<void()>)>;

    explicit WorkThread(QObject* parent = nullptr);
    ~WorkThread() override;

    /// Runs `work` on a thread of its own and returns. Until it has ended `poll` is called every
    /// `pollIntervalMs` milliseconds on this (the GUI) thread, and once more after it has ended;
    /// then finished(). Throws std::system_error when no thread can be started: then nothing
    /// ran and nothing is held. Needs a QCoreApplication; one work at a time.
    void start(std::function<void()> work, std::function<void()> poll, int pollIntervalMs);
    /// True from start() until finished().
    bool running() const { return m_running; }
    /// After finished(): what the work or the poll threw; null when nothing did.
    std::exception_ptr error() const { return m_workError ? m_workError : m_pollError; }

    /// How threads are started from now on; an empty starter restores std::thread. For tests
    /// that need a system without threads to give.
    static void setStarter(Starter starter);

signals:
    /// The work has ended (from the event loop); input and timers are free again.
    void finished();

protected:
    /// Keeps user input back while the work runs.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ended();
    void callPoll();

    std::unique_ptr<QTimer> m_progress;
    std::unique_ptr<TimerHold> m_hold;
    std::function<void()> m_poll;
    std::thread m_thread;
    std::exception_ptr m_workError;
    std::exception_ptr m_pollError;
    /// User input that came during the work: its receiver and a copy of the event.
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_heldInput;
    bool m_running = false;
};

} // namespace tavlin
