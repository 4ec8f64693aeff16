#include "AppState.h"

namespace tavlin {

void AppState::setText(QString& member, const QString& text, Field field) {
    if (member == text)
        return;
    member = text;
    emit fieldChanged(field);
}

void AppState::setCheck(int& member, int state, Field field) {
    if (state < 0 || state > 2 || member == state)
        return;
    member = state;
    emit fieldChanged(field);
}

void AppState::setTxt_Level1(const QString& text) {
    if (m_level1 == text)
        return;
    setText(m_level1, text, Field::Level1);
    setCheck1(0);
}

void AppState::setTxt_Level3(const QString& text) {
    setText(m_level3, text, Field::Level3);
}
void AppState::setCheck1(int state) {
    setCheck(m_check1, state, Field::Check1);
}
void AppState::setText1(const QString& text) {
    setText(m_text1, text, Field::Text1);
}
void AppState::setCheck2(int state) {
    setCheck(m_check2, state, Field::Check2);
}
void AppState::setCheck3(int state) {
    setCheck(m_check3, state, Field::Check3);
}
void AppState::setTxtMB(const QString& text) {
    setText(m_txtMB, text, Field::TxtMB);
}

} // namespace tavlin
