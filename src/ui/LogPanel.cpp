#include "LogPanel.h"

#include "ActivityLog.h"
#include "CaptionText.h"

#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlin {

LogPanel::LogPanel(ActivityLog& log, QWidget* parent) : QWidget(parent), m_log(log) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_lstLog = new QListView(this);
    m_lstLog->setObjectName(QStringLiteral("lst_Log"));
    // Whole entries per scroll step, so the first visible entry starts at the top edge.
    m_lstLog->setUniformItemSizes(true);
    m_lstLog->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_lstLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Long entries are cut at the edge; the tooltip shows them whole.
    m_lstLog->setTextElideMode(Qt::ElideNone);
    m_lstLog->viewport()->setMouseTracking(true);
    m_lstLog->viewport()->installEventFilter(this);
    m_lstLog->setModel(&m_log);
    layout->addWidget(m_lstLog);

    auto* command4 = new QPushButton(QStringLiteral("Clear Log"), this);
    command4->setObjectName(QStringLiteral("Command4"));
    layout->addWidget(command4, 0, Qt::AlignRight);
    connect(command4, &QPushButton::clicked, this, &LogPanel::Command4_Click);
}

bool LogPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_lstLog->viewport() && event->type() == QEvent::MouseMove)
        lst_Log_MouseMove(static_cast<QMouseEvent*>(event)->position().y());
    return QWidget::eventFilter(watched, event);
}

void LogPanel::Command4_Click() {
    m_log.clearAndWriteHeader();
}

void LogPanel::lst_Log_MouseMove(double y) {
    const int top = qMax(0, m_lstLog->indexAt(QPoint(0, 0)).row());
    int itemHeight = m_lstLog->sizeHintForRow(top);
    if (itemHeight <= 0) // no entries: any row height finds no entry
        itemHeight = m_lstLog->fontMetrics().height();
    if (const auto tip = m_hover.pointerMoved(top, y, itemHeight, m_log.entries())) {
        // An entry with figures behind it (what a run cost) tells them under itself.
        const QString detail = tip->isEmpty() ? QString() : m_log.detail(m_hover.hoveredIndex());
        m_lstLog->setToolTip(
            plainToolTip(detail.isEmpty() ? *tip : *tip + QLatin1Char('\n') + detail));
    }
}

} // namespace tavlin
