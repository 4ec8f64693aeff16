#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavlin {

class AppState;
class LanguageTable;
class MessageBoxes;

/// The options file TAVLIN.INI: one line of fixed-width fields that keeps six settings of
/// the configuration panel across restarts.
///
///   position 1      "0", never read
///   position 2      Check2, one digit
///   position 3      Check3, one digit
///   position 4      Check1, one digit
///   positions 5-7   txt_Level1, padded on the left with "0"
///   positions 8-10  txt_Level3, padded the same way
///   positions 11-14 Text1, padded to 4 characters
///   then CR LF
///
/// The start values give "00010300700256".
namespace OptionsFile {

inline constexpr const char* FileName = "TAVLIN.INI";
inline constexpr int LevelWidth = 3;
inline constexpr int ExtraWidth = 4;
/// Language lines of the two messages of a save.
inline constexpr int SavedLine = 92;
inline constexpr int SaveFailedLine = 98;

/// The line for the current settings, without its line end. Empty when a text does not fit
/// its field (empty, or longer than the field): such a line would break the fixed layout.
std::optional<QString> formatLine(const AppState& state);

/// The last line of the file's bytes, decoded in the local 8-bit code page. CR LF, CR and
/// LF end a line; the line end after the last line does not start another. An empty file
/// gives an empty line, as does a file whose last line is empty.
QString lastLine(const QByteArray& bytes);

/// Puts one line of the file into the settings, field by field: Check1, Check2, Check3, then
/// txt_Level1 (whose change clears Check1), txt_Level3 and Text1. A flag that is missing, no
/// digit or no check state (0, 1, 2) keeps its value; a number field is read in the default
/// locale as a signed 16-bit whole number, halves to even, and becomes "0" when unreadable.
void applyLine(AppState& state, const QString& line);

} // namespace OptionsFile

/// Reads TAVLIN.INI (any case of the name) from `dir` into the settings. A missing or
/// unreadable file changes nothing and reports nothing.
void Options_Load(AppState& state, const QString& dir);

/// Writes the settings to TAVLIN.INI in `dir` and confirms with line 92. The file is
/// replaced atomically: when anything fails, or a text does not fit its field, the previous
/// file stays whole and a warning with line 98 is shown instead.
void Options_Save(const AppState& state, LanguageTable& table, MessageBoxes& messages,
                  const QString& dir);

} // namespace tavlin
