#pragma once

#include "AppState.h"

#include <functional>

class QCheckBox;
class QLineEdit;

namespace tavlin {

class ShortcutEdit;

/// Ties the fields and check boxes of the main window's panels to the application state, which
/// holds their one copy: the control shows the state now and after each change, and what the
/// user types or clicks is written to the state at once.

/// Shows `text` in `edit`. `typedLength` is what the user may type; a longer text that the
/// program set is shown whole rather than cut.
void showFieldText(QLineEdit& edit, int typedLength, const QString& text);
/// Binds `edit` to the text field `field` (TxtMB) of `state`.
void bindTextField(QLineEdit& edit, int typedLength, AppState& state, AppState::Field field);
/// Binds `edit` to the number setting `field` (Level1, Level3 or Text1) of `state`. The field
/// takes digits only and shows the number held (empty for none); `edited` runs after each
/// edit of the user's that changed the number.
void bindNumberField(QLineEdit& edit, int typedLength, AppState& state, AppState::Field field,
                     std::function<void()> edited = {});
/// Binds `box` to the check state `field` (Check1, Check2 or Check3) of `state`: 0 unchecked,
/// 1 checked, 2 greyed. The user's clicks only ever check or clear.
void bindCheckBox(QCheckBox& box, AppState& state, AppState::Field field);
/// Shows and sets one flag of the preferences, `member` of Preferences.
void bindPreference(QCheckBox& box, AppState& state, bool Preferences::*member);
/// Shows and sets the run's shortcut of the preferences: the shortcut the user ends an edit
/// with, or none when the field is cleared.
void bindShortcut(ShortcutEdit& edit, AppState& state);

} // namespace tavlin
