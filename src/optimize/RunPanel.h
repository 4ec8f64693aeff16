#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tavlin {

/// What the optimisation panel of the main window shows: the refusal line, the progress of
/// a run, the figures of the last run (kept outside the visible area) and the size list with
/// its selected entry. The optimisation run and its requests write it, only through the
/// setters, and every setter that changes a value announces it, so that the window shows all
/// that the logic writes.
class RunPanel : public QObject {
    Q_OBJECT
public:
    explicit RunPanel(QObject* parent = nullptr) : QObject(parent) {}

    /// Refusal or failure text of the last run.
    const QString& lblCantFree() const { return m_lblCantFree; }
    bool lblCantFreeVisible() const { return m_lblCantFreeVisible; }
    /// Granules of the last run's block, with the mask.
    const QString& lblPages() const { return m_lblPages; }
    /// Bytes of the last run's block, with the mask.
    const QString& lblBytesToFree() const { return m_lblBytesToFree; }
    /// Address of the last reservation, with the mask.
    const QString& lblBaseAddr() const { return m_lblBaseAddr; }
    /// ProgressBar1's range is 0 to progressMax.
    int progressMax() const { return m_progressMax; }
    bool progressVisible() const { return m_progressVisible; }
    int progressValue() const { return m_progressValue; }
    /// Entries of the size list, whole megabytes as text.
    const QStringList& Combo1() const { return m_combo1; }
    /// The entry the list shows as selected; -1 for none (a blank list field).
    int Combo1Index() const { return m_combo1Index; }

    void setLblCantFree(const QString& text);
    void setLblCantFreeVisible(bool visible);
    void setLblPages(const QString& text);
    void setLblBytesToFree(const QString& text);
    void setLblBaseAddr(const QString& text);
    void setProgressMax(int maximum);
    void setProgressVisible(bool visible);
    /// Sets ProgressBar1's value; announced on its own signal at every call, since a run
    /// sets it about 30 times a second from the work thread's count and the bar follows each.
    void setProgressValue(int value);
    /// New entries of the size list; a list that changes loses its selection (index -1).
    void setCombo1(const QStringList& entries);
    /// Selects entry `index` of the size list; an index outside the list selects none (-1).
    void setCombo1Index(int index);

signals:
    /// A value other than the progress value changed.
    void changed();
    void progressValueChanged(int value);

private:
    template <typename T> void assign(T& member, const T& value);

    QString m_lblCantFree = QStringLiteral("-");
    bool m_lblCantFreeVisible = false;
    QString m_lblPages;
    QString m_lblBytesToFree;
    QString m_lblBaseAddr;
    int m_progressMax = 100;
    bool m_progressVisible = false;
    int m_progressValue = 0;
    QStringList m_combo1;
    int m_combo1Index = -1;
};

} // namespace tavlin
