#include "WorkThread.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <system_error>
#include <thread>

using namespace tavlin;
using namespace std::chrono_literals;

namespace {

/// Lets the event loop run, as the program's does, until the work has ended.
void waitForTheEnd(WorkThread& thread) {
    QSignalSpy finished(&thread, &WorkThread::finished);
    while (thread.running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCOMPARE(finished.size(), 1);
}

/// Counts the events of each kind that reach it.
class Receiver : public QObject {
public:
    QList<QEvent::Type> received;
    bool event(QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::User) {
            received.append(event->type());
            return true;
        }
        return QObject::event(event);
    }
};

} // namespace

/// Work off the GUI thread: start() returns at once, and the GUI thread's own event loop goes
/// on (posted events, the progress) while no timer fires and no user input is taken until the
/// work has ended.
class TestWorkThread : public QObject {
    Q_OBJECT
private slots:
    void timersWaitUntilTheWorkEnds() {
        std::atomic<bool> working{true};
        int ticksDuringWork = 0;
        int ticks = 0;
        QTimer repeating;
        repeating.setInterval(5);
        connect(&repeating, &QTimer::timeout, this, [&] {
            ++ticks;
            ticksDuringWork += working.load() ? 1 : 0;
        });
        int singleShots = 0;
        QTimer single;
        single.setSingleShot(true);
        single.setInterval(10);
        connect(&single, &QTimer::timeout, this, [&] { ++singleShots; });
        repeating.start();
        single.start();

        WorkThread thread;
        thread.start(
            [&] {
                std::this_thread::sleep_for(150ms);
                working = false;
            },
            [] {}, 10);
        QVERIFY(thread.running());
        waitForTheEnd(thread);

        QCOMPARE(ticksDuringWork, 0);
        // Every timer that fell due fires once, from the event loop, after the work.
        QTRY_VERIFY(ticks > 1);
        QCOMPARE(singleShots, 1);
    }

    void pollWhileWorkingAndOnceAfter() {
        std::atomic<bool> done{false};
        int pollsWhileWorking = 0;
        int pollsAfter = 0;
        Qt::HANDLE pollThread = nullptr;
        WorkThread thread;
        thread.start(
            [&] {
                std::this_thread::sleep_for(200ms);
                done = true;
            },
            [&] {
                (done.load() ? pollsAfter : pollsWhileWorking) += 1;
                pollThread = QThread::currentThreadId();
            },
            10);
        waitForTheEnd(thread);
        QVERIFY2(pollsWhileWorking >= 2, qPrintable(QString::number(pollsWhileWorking)));
        // One poll at least after the end (a tick may come between the end and the loop's).
        QVERIFY(pollsAfter >= 1);
        QCOMPARE(pollThread, QThread::currentThreadId());
        QVERIFY(!thread.error());
    }

    void postedEventsAreHandledAndUserInputKept() {
        // The work posts a call to the GUI thread and waits for it: it returns only if the GUI
        // thread handles posted events meanwhile. A key press and a click that come meanwhile
        // reach their receiver after the work, in the order they came.
        Receiver receiver;
        std::atomic<bool> handled{false};
        bool handledInTime = false;
        Qt::HANDLE workThread = nullptr;
        WorkThread thread;
        thread.start(
            [&] {
                workThread = QThread::currentThreadId();
                QCoreApplication::postEvent(&receiver, new QEvent(QEvent::KeyPress));
                QCoreApplication::postEvent(&receiver, new QEvent(QEvent::MouseButtonPress));
                QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
                QMetaObject::invokeMethod(
                    this, [&] { handled = true; }, Qt::QueuedConnection);
                for (int i = 0; i < 500 && !handled.load(); ++i)
                    std::this_thread::sleep_for(10ms);
                handledInTime = handled.load();
            },
            [] {}, 33);
        waitForTheEnd(thread);
        QVERIFY(handledInTime);
        QVERIFY(workThread != QThread::currentThreadId());
        QCOMPARE(receiver.received, QList<QEvent::Type>{QEvent::User});

        QCoreApplication::processEvents();
        QCOMPARE(receiver.received,
                 (QList<QEvent::Type>{QEvent::User, QEvent::KeyPress, QEvent::MouseButtonPress}));
    }

    void failuresAreKeptForTheEnd_data() {
        QTest::addColumn<bool>("fromWork"); // else from the progress poll
        QTest::newRow("the work throws") << true;
        QTest::newRow("the progress poll throws") << false;
    }
    void failuresAreKeptForTheEnd() {
        // Nothing unwinds through the event loop: the caller finds the failure at the end.
        QFETCH(bool, fromWork);
        int polls = 0;
        WorkThread thread;
        thread.start(
            [&] {
                std::this_thread::sleep_for(100ms);
                if (fromWork)
                    throw std::runtime_error("out of memory");
            },
            [&] {
                ++polls;
                if (!fromWork)
                    throw std::runtime_error("poll");
            },
            10);
        waitForTheEnd(thread);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(thread.error()));
        if (!fromWork)
            QCOMPARE(polls, 1); // not called again once it failed
        else
            QVERIFY(polls >= 2); // and once after the end
    }

    void destroyedWhileWorking() {
        // The work writes into what its owner holds: the thread waits for it.
        std::atomic<bool> ended{false};
        {
            WorkThread thread;
            thread.start(
                [&] {
                    std::this_thread::sleep_for(100ms);
                    ended = true;
                },
                [] {}, 10);
        }
        QVERIFY(ended);
        // Input and timers are free again.
        QTimer timer;
        QSignalSpy fired(&timer, &QTimer::timeout);
        timer.start(0);
        QVERIFY(fired.wait(1000));
    }

    void noThreadToStart() {
        WorkThread::setStarter([](std::function<void()>) -> std::thread {
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        });
        const auto restore = qScopeGuard([] { WorkThread::setStarter({}); });
        bool worked = false;
        QTimer timer;
        timer.start(0);
        WorkThread thread;
        QVERIFY_THROWS_EXCEPTION(std::system_error,
                                 thread.start([&] { worked = true; }, [] {}, 10));
        QVERIFY(!worked);
        QVERIFY(!thread.running());
        // Nothing is held.
        QSignalSpy fired(&timer, &QTimer::timeout);
        QVERIFY(fired.wait(1000));
    }
};

QTEST_GUILESS_MAIN(TestWorkThread)
#include "test_work_thread.moc"
