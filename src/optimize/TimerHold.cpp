#include "TimerHold.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include <algorithm>

namespace tavlin {

TimerHold::TimerHold(const QObject* exempt) : m_exempt(exempt) {
    // A filter on the application sees every event sent to an object of the GUI thread.
    QCoreApplication::instance()->installEventFilter(this);
}

TimerHold::~TimerHold() {
    QCoreApplication::instance()->removeEventFilter(this);
    // Posted, not sent: they fire once the code that held them has returned to the event loop.
    // A timer stopped meanwhile has another id, or none, and ignores its event.
    for (const auto& [receiver, id] : m_due) {
        if (receiver)
            QCoreApplication::postEvent(receiver, new QTimerEvent(id));
    }
}

bool TimerHold::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Timer || watched == m_exempt || watched->isWindowType())
        return false;
    const int id = static_cast<QTimerEvent*>(event)->timerId();
    const bool known = std::any_of(m_due.begin(), m_due.end(), [&](const auto& due) {
        return due.first == watched && due.second == id;
    });
    if (!known)
        m_due.emplace_back(watched, id);
    return true;
}

} // namespace tavlin
