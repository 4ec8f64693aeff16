#pragma once

#include <QObject>
#include <QString>

namespace tavlin {

/// The application state that the parts of Tavlin share. It lives as long as the process;
/// what survives a restart is written by the options file. Numeric fields keep the text the
/// user typed and are converted at each use. Widgets show and edit these fields; they hold
/// no state of their own.
class AppState : public QObject {
    Q_OBJECT
public:
    enum class Field { Level1, Level3, Check1, Text1, Check2, Check3, TxtMB };
    Q_ENUM(Field)

    /// Levels of the free-memory watcher.
    enum Level { NoLevel = 0, Emergency = 1, Between = 2, Optimal = 3 };

    explicit AppState(QObject* parent = nullptr) : QObject(parent) {}

    QString InitDir;            ///< start-up directory, taken at the main window's load
    int LevelFlag = NoLevel;    ///< last level the watcher noted
    QString TrayOptimize = "0"; ///< "1" while a run that the tray menu asked for is pending

    const QString& txt_Level1() const { return m_level1; }
    const QString& txt_Level3() const { return m_level3; }
    int Check1() const { return m_check1; }
    const QString& Text1() const { return m_text1; }
    int Check2() const { return m_check2; }
    int Check3() const { return m_check3; }
    const QString& txtMB() const { return m_txtMB; }

    /// Any change of the emergency level, typed or loaded, clears Check1.
    void setTxt_Level1(const QString& text);
    void setTxt_Level3(const QString& text);
    /// Check states are 0 (unchecked), 1 (checked) or 2 (greyed); other values are ignored.
    void setCheck1(int state);
    void setText1(const QString& text);
    void setCheck2(int state);
    void setCheck3(int state);
    void setTxtMB(const QString& text);

signals:
    void fieldChanged(tavlin::AppState::Field field);

private:
    void setText(QString& member, const QString& text, Field field);
    void setCheck(int& member, int state, Field field);

    QString m_level1 = "30";
    QString m_level3 = "70";
    int m_check1 = 1;
    QString m_text1 = "256";
    int m_check2 = 0;
    int m_check3 = 0;
    QString m_txtMB = "1";
};

} // namespace tavlin
