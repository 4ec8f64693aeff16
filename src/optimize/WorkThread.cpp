#include "WorkThread.h"

#include "TimerHold.h"

#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <thread>

namespace tavlin {

void WorkThread::run(const std::function<void()>& work, const std::function<void()>& poll,
                     int pollIntervalMs) {
    QEventLoop loop;
    QTimer progress;
    progress.setInterval(pollIntervalMs);
    QObject::connect(&progress, &QTimer::timeout, &loop, [&poll] { poll(); });
    std::exception_ptr error;
    {
        const TimerHold hold(&progress);
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            // Posted to the GUI thread, where the loop lives; a quit posted before the loop
            // runs is delivered by it.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        progress.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
        progress.stop();
    }
    poll();
    if (error)
        std::rethrow_exception(error);
}

} // namespace tavlin
