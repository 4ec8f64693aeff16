#include "WorkThread.h"

#include "TimerHold.h"

#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <utility>

namespace tavlin {

namespace {

WorkThread::Starter& starter() {
    static WorkThread::Starter start;
    return start;
}

std::thread startThread(std::function<void()> body) {
    if (starter())
        return starter()(std::move(body));
    return std::thread(std::move(body));
}

} // namespace

void WorkThread::setStarter(Starter start) {
    starter() = std::move(start);
}

void WorkThread::run(const std::function<void()>& work, const std::function<void()>& poll,
                     int pollIntervalMs) {
    QEventLoop loop;
    QTimer progress;
    progress.setInterval(pollIntervalMs);
    std::exception_ptr workError;
    std::exception_ptr loopError;
    QObject::connect(&progress, &QTimer::timeout, &loop, [&] {
        // Nothing may unwind through the loop while the work writes into what this frame
        // holds: a failed poll is kept, and the progress waits for the end.
        if (loopError)
            return;
        try {
            poll();
        } catch (...) {
            loopError = std::current_exception();
            progress.stop();
        }
    });
    {
        const TimerHold hold(&progress);
        std::thread worker = startThread([&] {
            try {
                work();
            } catch (...) {
                workError = std::current_exception();
            }
            // Posted to the GUI thread, where the loop lives; a quit posted before the loop
            // runs is delivered by it.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        progress.start();
        try {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        } catch (...) {
            // An event handler that threw: the work still ends before anything is unwound.
            loopError = std::current_exception();
        }
        worker.join();
        progress.stop();
    }
    if (!loopError) {
        try {
            poll();
        } catch (...) {
            loopError = std::current_exception();
        }
    }
    if (workError)
        std::rethrow_exception(workError);
    if (loopError)
        std::rethrow_exception(loopError);
}

} // namespace tavlin
