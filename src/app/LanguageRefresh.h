#pragma once

#include <QString>

namespace tavlin {

/// Brings the copy of the languages in a data folder up to the installed release.
///
/// A data folder keeps its own copy of the shipped languages, which the language chooser
/// lists. An upgrade installs new and corrected language folders beside the program; at every
/// start each shipped folder that the copy lacks, or holds with other content, is copied in
/// afresh. Folders the user added (any name the release does not ship) stay as they are, and so
/// does a link in a language's place (to a working copy of a translation, say): the refresh
/// never deletes through a link.
class LanguageRefresh {
public:
    /// Refreshes the language folders of `target` (the data folder's `lang`, made when
    /// missing) from `shipped` (the installed `lang`). A folder is compared first and replaced
    /// only when it differs: it is copied beside under a hidden name, then the old one is
    /// renamed away and the new one into its place, so that an interruption leaves the old
    /// folder or the new one (or, between the two renames, none, which the next start copies
    /// again). Names are matched without regard to case. A folder that cannot be copied keeps
    /// its old copy; a link or a file in a language's place stays. True when every shipped
    /// folder is now in `target` as shipped (a link counts when it leads to the same content);
    /// false also when `shipped` is no folder.
    static bool refresh(const QString& shipped, const QString& target);

private:
    static bool replaceFolder(const QString& from, const QString& to);
};

} // namespace tavlin
