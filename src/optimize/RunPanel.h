#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tavlin {

/// What the optimisation panel of the main window shows: the refusal line, the progress of
/// a run, the figures of the last run (kept outside the visible area) and the size list. The
/// optimisation run and its requests write it; the main window shows it.
class RunPanel : public QObject {
    Q_OBJECT
public:
    explicit RunPanel(QObject* parent = nullptr) : QObject(parent) {}

    QString lblCantFree = QStringLiteral("-"); ///< refusal or failure text
    bool lblCantFreeVisible = false;
    QString lblPages;       ///< granules of the last run's block, with the mask
    QString lblBytesToFree; ///< bytes of the last run's block, with the mask
    QString lblBaseAddr;    ///< address of the last reservation, with the mask
    int progressMax = 100;  ///< ProgressBar1's range is 0 to progressMax
    bool progressVisible = false;
    QStringList Combo1;   ///< entries of the size list, whole megabytes as text
    int Combo1Index = -1; ///< entry picked last, -1 when none

    int progressValue() const { return m_progressValue; }
    /// Sets ProgressBar1's value; announced at once, since a run does not yield.
    void setProgressValue(int value) {
        m_progressValue = value;
        emit progressValueChanged(value);
    }
    /// Announces that the fields other than the progress value changed.
    void notify() { emit changed(); }

signals:
    void changed();
    void progressValueChanged(int value);

private:
    int m_progressValue = 0;
};

} // namespace tavlin
