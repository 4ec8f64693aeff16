/*
 * Setters for the shared state that store a value only when it differs from the held one, then
 * emit fieldChanged naming that field, or preferencesChanged for the preferences. Numbers go
 * through setNumber and check states through setCheck, which also drops states outside 0 to 2.
 */
#include "AppState.h"

namespace tavlin {

void AppState::setNumber(std::optional<int>& member, std::optional<int> value, Field field) {
    // Two empty optionals compare equal, so clearing a field that is already empty emits nothing.
    if (member == value)
        return;
    member = value;
    emit fieldChanged(field);
}

void AppState::setCheck(int& member, int state, Field field) {
    // A state such as 3 or -1 returns before anything is stored, so neither the field nor the
    // listeners change.
    if (state < 0 || state > 2 || member == state)
        return;
    member = state;
    emit fieldChanged(field);
}

// The checks are applied before the numbers, so a listener reacting to Check1's signal still reads
// the old levels.
void AppState::setSettings(const Settings& settings) {
    setCheck1(settings.Check1);
    setCheck2(settings.Check2);
    setCheck3(settings.Check3);
    setTxt_Level1(settings.txt_Level1);
    setTxt_Level3(settings.txt_Level3);
    setText1(settings.Text1);
}

void AppState::setTxt_Level1(std::optional<int> value) {
    setNumber(m_settings.txt_Level1, value, Field::Level1);
}
void AppState::setTxt_Level3(std::optional<int> value) {
    setNumber(m_settings.txt_Level3, value, Field::Level3);
}
void AppState::setText1(std::optional<int> value) {
    setNumber(m_settings.Text1, value, Field::Text1);
}
void AppState::setCheck1(int state) {
    setCheck(m_settings.Check1, state, Field::Check1);
}
void AppState::setCheck2(int state) {
    setCheck(m_settings.Check2, state, Field::Check2);
}
void AppState::setCheck3(int state) {
    setCheck(m_settings.Check3, state, Field::Check3);
}
void AppState::setTxtMB(const QString& text) {
    if (m_txtMB == text)
        return;
    m_txtMB = text;
    emit fieldChanged(Field::TxtMB);
}

void AppState::setPreferences(const Preferences& preferences) {
    if (preferences == m_preferences)
        return;
    m_preferences = preferences;
    emit preferencesChanged();
}

} // namespace tavlin
