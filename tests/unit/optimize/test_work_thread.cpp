#include "WorkThread.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>

using namespace tavlin;
using namespace std::chrono_literals;

/// Work off the GUI thread: the GUI thread's event loop goes on (posted events, the progress)
/// while no timer fires until the work has ended.
class TestWorkThread : public QObject {
    Q_OBJECT
private slots:
    void timersWaitUntilTheWorkEnds() {
        std::atomic<bool> working{false};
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

        WorkThread::run(
            [&] {
                working = true;
                std::this_thread::sleep_for(150ms);
                working = false;
            },
            [] {}, 10);

        QCOMPARE(ticks, 0);
        // Every timer that fell due fires once, from the event loop, after the work.
        QCoreApplication::processEvents();
        QVERIFY(ticks >= 1);
        QCOMPARE(singleShots, 1);
        QTRY_VERIFY(ticks > 1);
        QCOMPARE(ticksDuringWork, 0);
        QCOMPARE(singleShots, 1);
    }

    void pollWhileWorkingAndOnceAfter() {
        std::atomic<bool> done{false};
        int pollsWhileWorking = 0;
        int pollsAfter = 0;
        Qt::HANDLE pollThread = nullptr;
        WorkThread::run(
            [&] {
                std::this_thread::sleep_for(200ms);
                done = true;
            },
            [&] {
                (done.load() ? pollsAfter : pollsWhileWorking) += 1;
                pollThread = QThread::currentThreadId();
            },
            10);
        QVERIFY2(pollsWhileWorking >= 2, qPrintable(QString::number(pollsWhileWorking)));
        // One poll at least after the end (a tick may come between the end and the loop's).
        QVERIFY(pollsAfter >= 1);
        QCOMPARE(pollThread, QThread::currentThreadId());
    }

    void postedEventsAreHandledDuringTheWork() {
        // The work waits for a call that it posts to the GUI thread: it returns only if the GUI
        // thread handles posted events meanwhile.
        std::atomic<bool> handled{false};
        bool handledInTime = false;
        Qt::HANDLE workThread = nullptr;
        WorkThread::run(
            [&] {
                workThread = QThread::currentThreadId();
                QMetaObject::invokeMethod(
                    this, [&] { handled = true; }, Qt::QueuedConnection);
                for (int i = 0; i < 500 && !handled.load(); ++i)
                    std::this_thread::sleep_for(10ms);
                handledInTime = handled.load();
            },
            [] {}, 33);
        QVERIFY(handledInTime);
        QVERIFY(workThread != QThread::currentThreadId());
    }

    void exceptionOfTheWorkComesOut() {
        bool polledAfter = false;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 WorkThread::run([] { throw std::runtime_error("out of memory"); },
                                                 [&] { polledAfter = true; }, 33));
        QVERIFY(polledAfter);
    }

    void failuresOfTheGuiThreadWaitForTheWork_data() {
        QTest::addColumn<bool>("fromPoll"); // else from an event handler of the loop
        QTest::newRow("the progress poll throws") << true;
        QTest::newRow("an event handler throws") << false;
    }

    void failuresOfTheGuiThreadWaitForTheWork() {
        // The work writes into what the caller holds: it must have ended before the exception
        // leaves, or it would write into freed memory (and std::thread would end the program).
        QFETCH(bool, fromPoll);
        std::atomic<bool> release{false};
        std::atomic<bool> ended{false};
        int polls = 0;
        QTimer handler;
        handler.setSingleShot(true);
        QObject::connect(&handler, &QTimer::timeout, [] { throw std::runtime_error("handler"); });
        const auto work = [&] {
            while (!release.load())
                std::this_thread::sleep_for(1ms);
            ended = true;
        };
        const auto poll = [&] {
            ++polls;
            if (fromPoll)
                throw std::runtime_error("poll");
        };
        // Lets the work end a while after the failure: a thread of its own, not a timer, as
        // timers are held while the work runs.
        std::thread releaser([&] {
            std::this_thread::sleep_for(200ms);
            release = true;
        });
        if (!fromPoll) {
            QMetaObject::invokeMethod(
                &handler, [] { throw std::runtime_error("handler"); }, Qt::QueuedConnection);
        }
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, WorkThread::run(work, poll, 10));
        releaser.join();
        QVERIFY(ended);
        if (fromPoll)
            QCOMPARE(polls, 1); // not called again once it failed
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
        QVERIFY_THROWS_EXCEPTION(std::system_error,
                                 WorkThread::run([&] { worked = true; }, [] {}, 10));
        QVERIFY(!worked);
        // The timers held for the work run again.
        QSignalSpy fired(&timer, &QTimer::timeout);
        QVERIFY(fired.wait(1000));
    }
};

QTEST_GUILESS_MAIN(TestWorkThread)
#include "test_work_thread.moc"
