/*
 * Every setter but the progress value goes through assign, so writing the value already held
 * neither changes nor announces anything; the progress value is stored and announced at each call,
 * and new size-list entries drop the selection.
 */
#include "RunPanel.h"

namespace tavlin {

template <typename T> void RunPanel::assign(T& member, const T& value) {
    if (member == value)
        return;
    member = value;
    emit changed();
}

void RunPanel::setLblCantFree(const QString& text) {
    assign(m_lblCantFree, text);
}

void RunPanel::setLblCantFreeVisible(bool visible) {
    assign(m_lblCantFreeVisible, visible);
}

void RunPanel::setLblPages(const QString& text) {
    assign(m_lblPages, text);
}

void RunPanel::setLblBytesToFree(const QString& text) {
    assign(m_lblBytesToFree, text);
}

void RunPanel::setLblBaseAddr(const QString& text) {
    assign(m_lblBaseAddr, text);
}

void RunPanel::setProgressMax(int maximum) {
    assign(m_progressMax, maximum);
}

void RunPanel::setProgressVisible(bool visible) {
    assign(m_progressVisible, visible);
}

void RunPanel::setProgressValue(int value) {
    m_progressValue = value;
    emit progressValueChanged(value);
}

void RunPanel::setCombo1(const QStringList& entries) {
    if (m_combo1 == entries)
        return;
    m_combo1 = entries;
    m_combo1Index = -1;
    emit changed();
}

// With three entries, 2 stays 2 while 3 or -2 becomes -1; on an empty list every index becomes -1.
void RunPanel::setCombo1Index(int index) {
    assign(m_combo1Index, index >= 0 && index < m_combo1.size() ? index : -1);
}

} // namespace tavlin
