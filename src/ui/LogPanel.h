#pragma once

#include "LogHover.h"

#include <QWidget>

class QListView;
class QPushButton;

namespace tavlin {

class ActivityLog;

/// The contents of the log overlay: the list `lst_Log`, which shows the activity log, and the
/// button `Command4` that clears it and writes its header again. Long entries are cut at the
/// list's edge; the entry under the pointer shows whole as the list's tooltip.
class LogPanel : public QWidget {
    Q_OBJECT
public:
    explicit LogPanel(ActivityLog& log, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Command4_Click();
    /// The pointer moved over the list; `y` is its height in the list's viewport, in pixels.
    void lst_Log_MouseMove(double y);

    ActivityLog& m_log;
    LogHover m_hover;
    QListView* m_lstLog = nullptr;
};

} // namespace tavlin
