#pragma once

#include <QStringList>
#include <Qt>

namespace tavlin {

/// The direction in which a language is written, decided from its own texts with Unicode's
/// rule for a paragraph's direction: a text is written right to left when its first strong
/// character is (QString::isRightToLeft), left to right when that is a left-to-right letter,
/// and has no direction when it holds none (digits, "%1", "-", spaces). The language is
/// written right to left when more of its texts are right to left than left to right; with
/// none either way (an empty table, a file of placeholders) it is left to right.
///
/// The texts decide, never a folder's or file's name, so that a language file that a user
/// writes in Arabic, Hebrew, Persian, Urdu or any other right-to-left script is shown
/// mirrored too, and a few Latin lines in it (an author, a unit, a line not yet translated)
/// do not turn it around.
Qt::LayoutDirection languageDirection(const QStringList& texts);

/// `pattern` with each %1 … %99 replaced by that argument, in one pass: an argument that holds
/// "%2" itself stays as it is, and a placeholder without an argument is left. In a right-to-left
/// language each argument is set between Unicode's first-strong isolate and its pop (U+2068 …
/// U+2069), so that a path, a number with its separators or a size reads in its own direction
/// and the text around it keeps its own: without them the slash of "/user.slice/…" would be
/// drawn at the far end of the path.
QString fillArguments(const QString& pattern, const QStringList& arguments,
                      Qt::LayoutDirection direction);

} // namespace tavlin
