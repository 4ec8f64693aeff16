#include "HolderWatch.h"

namespace tavlin {

HolderWatch::HolderWatch(MemoryHolders* holders, QObject* parent)
    : QObject(parent), m_holders(holders) {
    m_timer.setInterval(RefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &HolderWatch::look);
}

std::optional<MemoryHolder> HolderWatch::largestNow() {
    look();
    if (m_list.largest.empty())
        return std::nullopt;
    return m_list.largest.front();
}

void HolderWatch::setShown(bool shown) {
    m_shown = shown;
    follow();
}

void HolderWatch::setAlarming(bool alarming) {
    m_alarming = alarming;
    follow();
}

void HolderWatch::follow() {
    const bool wanted = m_holders && (m_shown || m_alarming);
    if (wanted == m_timer.isActive())
        return;
    if (!wanted) {
        m_timer.stop();
        return;
    }
    // What comes on screen shows a list of now, not of the last time it was shown.
    look();
    m_timer.start();
}

void HolderWatch::look() {
    if (!m_holders)
        return;
    m_list = m_holders->largest(ListSize);
    emit changed();
}

} // namespace tavlin
