#pragma once

namespace tavlin {

class LanguageTable;

/// Lays out every window of the program in the direction in which the active language is
/// written (languageDirection over the table's texts): mirrored for a right-to-left language,
/// left to right otherwise. It is the application's layout direction, so that the windows
/// open now, those opened later, message boxes and the tray menu all follow it, and a change
/// of language while the program runs turns them around at once. Figures keep the digits of
/// the user's locale (QLocale), whatever the language's direction.
void applyWindowDirection(const LanguageTable& table);

} // namespace tavlin
