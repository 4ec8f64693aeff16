/*
 * Binds the configuration panel's controls to AppState in both directions. Each bind function
 * looks up the field's getter and setter in a table of member pointers and writes the user's edits
 * or clicks through the setter. It redraws the control from the getter when it is set up, after
 * each edit, and whenever AppState signals a change of that field or of the preferences. Redrawing
 * after an edit lets the state's own rules win over what was typed or clicked.
 */
#include "FieldBinding.h"

#include "PreferencesFile.h"
#include "ShortcutEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace tavlin {

namespace {

// One table per kind of field, so that a field bound with the wrong function is caught by
// accessOf.
struct TextAccess {
    AppState::Field field;
    const QString& (AppState::*get)() const;
    void (AppState::*set)(const QString&);
};

constexpr TextAccess kTextFields[] = {
    {AppState::Field::TxtMB, &AppState::txtMB, &AppState::setTxtMB},
};

struct NumberAccess {
    AppState::Field field;
    std::optional<int> (AppState::*get)() const;
    void (AppState::*set)(std::optional<int>);
};

constexpr NumberAccess kNumberFields[] = {
    {AppState::Field::Level1, &AppState::txt_Level1, &AppState::setTxt_Level1},
    {AppState::Field::Level3, &AppState::txt_Level3, &AppState::setTxt_Level3},
    {AppState::Field::Text1, &AppState::Text1, &AppState::setText1},
};

struct CheckAccess {
    AppState::Field field;
    int (AppState::*get)() const;
    void (AppState::*set)(int);
};

constexpr CheckAccess kCheckFields[] = {
    {AppState::Field::Check1, &AppState::Check1, &AppState::setCheck1},
    {AppState::Field::Check2, &AppState::Check2, &AppState::setCheck2},
    {AppState::Field::Check3, &AppState::Check3, &AppState::setCheck3},
};

// A linear search of the short table; a field missing from it ends the program through qFatal
// instead of binding a control to nothing.
template <typename Access, std::size_t N>
const Access& accessOf(const Access (&table)[N], AppState::Field field) {
    for (const Access& access : table)
        if (access.field == field)
            return access;
    qFatal("a control is bound to a field of the wrong kind");
}

void showCheck(QCheckBox& box, int state) {
    // 2 is the greyed state; the user's clicks only ever check or clear.
    box.setTristate(state == 2);
    // Any value other than 1 or 2 shows as cleared.
    box.setCheckState(state == 2 ? Qt::PartiallyChecked : state == 1 ? Qt::Checked : Qt::Unchecked);
}

/// The number a number field's text stands for; none when it is empty.
std::optional<int> fieldNumber(const QString& text) {
    bool ok = false;
    // An empty text fails toInt and gives none; "05" gives 5.
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

void showFieldText(QLineEdit& edit, int typedLength, const QString& text) {
    // Unchanged text is not set again, which would move the user's cursor.
    if (edit.text() == text)
        return;
    // The limit grows to fit a longer text the program sets: with 2 typed characters, "100" raises
    // it to 3, so setText keeps it whole.
    edit.setMaxLength(qMax(typedLength, static_cast<int>(text.size())));
    edit.setText(text);
}

void bindTextField(QLineEdit& edit, int typedLength, AppState& state, AppState::Field field) {
    const TextAccess access = accessOf(kTextFields, field);
    const auto show = [&edit, &state, typedLength, access] {
        showFieldText(edit, typedLength, (state.*access.get)());
    };
    // textEdited comes only from the user, so the redraws through setText do not loop back here.
    QObject::connect(&edit, &QLineEdit::textEdited, &edit,
                     [&edit, &state, typedLength, access, show] {
                         // Typing may shorten a long text the program set, never lengthen one past
                         // the limit.
                         edit.setMaxLength(qMax(typedLength, static_cast<int>(edit.text().size())));
                         (state.*access.set)(edit.text());
                         show(); // the state may keep another text than the one typed
                     });
    QObject::connect(&state, &AppState::fieldChanged, &edit,
                     [field, show](AppState::Field changed) {
                         if (changed == field)
                             show();
                     });
    show();
}

void bindNumberField(QLineEdit& edit, int typedLength, AppState& state, AppState::Field field,
                     std::function<void()> edited) {
    const NumberAccess access = accessOf(kNumberFields, field);
    // Digits only: a setting is a number, or empty while the user clears the field.
    edit.setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &edit));
    const auto show = [&edit, &state, typedLength, access] {
        // The field keeps the text the user typed ("05") while it means the number held.
        const auto value = (state.*access.get)();
        // Only a field whose number differs from the held one is rewritten; none and an empty
        // field count as equal.
        if (fieldNumber(edit.text()) != value)
            showFieldText(edit, typedLength, value ? QString::number(*value) : QString());
    };
    QObject::connect(&edit, &QLineEdit::textEdited, &edit,
                     [&edit, &state, typedLength, access, edited = std::move(edited)] {
                         edit.setMaxLength(qMax(typedLength, static_cast<int>(edit.text().size())));
                         const auto before = (state.*access.get)();
                         (state.*access.set)(fieldNumber(edit.text()));
                         // edited runs only when the setter changed the held value: typing "3"
                         // into an empty field moves it from none to 3 and calls it, while a
                         // keystroke the state ignores does not.
                         if (edited && (state.*access.get)() != before)
                             edited();
                     });
    QObject::connect(&state, &AppState::fieldChanged, &edit,
                     [field, show](AppState::Field changed) {
                         if (changed == field)
                             show();
                     });
    show();
}

void bindCheckBox(QCheckBox& box, AppState& state, AppState::Field field) {
    const CheckAccess access = accessOf(kCheckFields, field);
    const auto show = [&box, &state, access] { showCheck(box, (state.*access.get)()); };
    // A click can only set 1 or 0; the greyed 2 comes only from the state.
    QObject::connect(&box, &QCheckBox::clicked, &box, [&state, access, show](bool checked) {
        (state.*access.set)(checked ? 1 : 0);
        show(); // a click on a box whose state did not change shows the state again
    });
    QObject::connect(&state, &AppState::fieldChanged, &box, [field, show](AppState::Field changed) {
        if (changed == field)
            show();
    });
    show();
}

void bindPreference(QCheckBox& box, AppState& state, bool Preferences::*member) {
    const auto show = [&box, &state, member] { box.setChecked(state.preferences().*member); };
    QObject::connect(&box, &QCheckBox::clicked, &box, [&state, member](bool checked) {
        // The whole preference set is copied, one member changed and written back, so the other
        // preferences keep their values.
        Preferences preferences = state.preferences();
        preferences.*member = checked;
        state.setPreferences(preferences);
    });
    QObject::connect(&state, &AppState::preferencesChanged, &box, show);
    show();
}

void bindShortcut(ShortcutEdit& edit, AppState& state) {
    const auto show = [&edit, &state] {
        edit.showSequence(
            QKeySequence::fromString(state.preferences().runShortcut, QKeySequence::PortableText));
    };
    QObject::connect(&edit, &QKeySequenceEdit::editingFinished, &edit, [&edit, &state, show] {
        Preferences preferences = state.preferences();
        // A sequence that shortcutOf does not accept leaves the held shortcut in place.
        preferences.runShortcut =
            PreferencesFile::shortcutOf(edit.keySequence().toString(QKeySequence::PortableText))
                .value_or(preferences.runShortcut);
        state.setPreferences(preferences);
        show(); // a combination that is no shortcut gives way to the one held
    });
    QObject::connect(&state, &AppState::preferencesChanged, &edit, show);
    show();
}

} // namespace tavlin
