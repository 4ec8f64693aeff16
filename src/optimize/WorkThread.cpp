#include "WorkThread.h"

#include "TimerHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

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

/// The events by which a user acts on the program's windows (and an XEmbed tray icon).
bool userInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

void WorkThread::setStarter(Starter start) {
    starter() = std::move(start);
}

WorkThread::WorkThread(QObject* parent) : QObject(parent) {}

WorkThread::~WorkThread() {
    if (m_thread.joinable())
        m_thread.join();
    if (m_running)
        QCoreApplication::instance()->removeEventFilter(this);
}

void WorkThread::start(std::function<void()> work, std::function<void()> poll, int pollIntervalMs) {
    m_poll = std::move(poll);
    m_workError = nullptr;
    m_pollError = nullptr;
    m_progress = std::make_unique<QTimer>();
    m_progress->setInterval(pollIntervalMs);
    connect(m_progress.get(), &QTimer::timeout, this, &WorkThread::callPoll);
    auto hold = std::make_unique<TimerHold>(m_progress.get());
    // Throws before anything is held for good: the hold ends with this frame.
    m_thread = startThread([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            m_workError = std::current_exception();
        }
        // Posted to the GUI thread, which hears of the end from its event loop.
        QMetaObject::invokeMethod(this, &WorkThread::ended, Qt::QueuedConnection);
    });
    m_hold = std::move(hold);
    m_running = true;
    QCoreApplication::instance()->installEventFilter(this);
    m_progress->start();
}

void WorkThread::callPoll() {
    if (m_pollError || !m_poll)
        return;
    try {
        m_poll();
    } catch (...) {
        // Nothing may unwind through the event loop; the caller hears of it at the end.
        m_pollError = std::current_exception();
        m_progress->stop();
    }
}

void WorkThread::ended() {
    m_thread.join();
    m_progress->stop();
    QCoreApplication::instance()->removeEventFilter(this);
    m_running = false;
    // The held timers fire from the event loop, after the end has been handled, and the held
    // input reaches its windows after them, in the order it came.
    m_hold.reset();
    for (auto& [receiver, event] : std::exchange(m_heldInput, {})) {
        if (receiver)
            QCoreApplication::postEvent(receiver, event.release());
    }
    callPoll();
    emit finished();
}

bool WorkThread::eventFilter(QObject* watched, QEvent* event) {
    if (!userInput(event->type()))
        return QObject::eventFilter(watched, event);
    // Kept for after the work, as the window system would keep it for a program that is busy:
    // a key typed meanwhile reaches its field then. The override that asks whether a key is
    // a shortcut is answered "no" now; the shortcut, if it is one, is kept like the key.
    if (event->type() != QEvent::ShortcutOverride)
        m_heldInput.emplace_back(watched, event->clone());
    return true;
}

} // namespace tavlin
