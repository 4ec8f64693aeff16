#pragma once

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace tavlin {

/// While it exists, no timer of the GUI thread fires: each timer event is held back, and when
/// the hold ends every timer that was due fires once, in the order in which they first fell
/// due, from the event loop. Exempt are one object of the holder's own and the window system's
/// windows, whose timers pace their repaints.
class TimerHold final : public QObject {
    Q_OBJECT
public:
    explicit TimerHold(const QObject* exempt);
    ~TimerHold() override;
    TimerHold(const TimerHold&) = delete;
    TimerHold& operator=(const TimerHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QObject* m_exempt;
    std::vector<std::pair<QPointer<QObject>, int>> m_due; ///< receiver and timer id
};

} // namespace tavlin
