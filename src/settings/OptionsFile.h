#pragma once

#include "Preferences.h"
#include "Settings.h"

#include <QByteArray>
#include <QString>

#include <functional>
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

/// The line for `settings`, without its line end. Empty when a number does not fit its field
/// (empty, or wider than the field): such a line would break the fixed layout.
std::optional<QString> formatLine(const Settings& settings);

/// The last line of the file's bytes, decoded in the local 8-bit code page. CR LF, CR and
/// LF end a line; the line end after the last line does not start another. An empty file
/// gives an empty line, as does a file whose last line is empty.
QString lastLine(const QByteArray& bytes);

/// The settings that one line of the file holds. A flag that is missing, no digit or no
/// check state (0, 1, 2) keeps its value in `before`; a number field is read in the default
/// locale as a signed 16-bit whole number, halves to even, and becomes 0 when unreadable.
/// Every field is read by itself: the file's Check1 is kept whatever its levels are.
Settings parseLine(const QString& line, const Settings& before);

} // namespace OptionsFile

/// Reads TAVLIN.INI (any case of the name) from `dir` into the settings, and PREFERENCES.INI
/// into the preferences. A missing or unreadable TAVLIN.INI changes nothing and reports
/// nothing; the preferences take their defaults for what their file lacks.
void Options_Load(AppState& state, const QString& dir);

/// Start at login follows Check2 on every save: true when the entry was written or removed.
using StartAtLogin = std::function<bool(bool enabled)>;

/// Writes `settings` to TAVLIN.INI and `preferences` to PREFERENCES.INI in `dir`, then lets
/// `startAtLogin` follow Check2, and confirms with line 92. All change or none does: each file
/// is replaced atomically, and when a later step fails, the previous files are put back (or
/// the new ones removed when there were none). On any failure, or when a number does not fit its
/// field, a warning with line 98 is shown instead. An empty `startAtLogin` leaves the start at
/// login alone. Returns true when saved.
bool Options_Save(const Settings& settings, const Preferences& preferences, LanguageTable& table,
                  MessageBoxes& messages, const QString& dir,
                  const StartAtLogin& startAtLogin = {});

} // namespace tavlin
