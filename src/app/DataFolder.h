#pragma once

#include <QString>

namespace tavlin {

/// Where Tavlin keeps its files, and how that folder is made and kept up to date.
///
/// Tavlin reads and writes its files (LANGUAGE.DRV, TAVLIN.INI, START.1ST and its copy of the
/// languages) in its current folder. On Linux the launcher of an installation names the
/// user's folder in the environment. On Windows the program chooses it: unpacked from the
/// portable zip, which has the marker file beside the program, that folder is the program's
/// own; otherwise the program is installed (under Program Files, which the user cannot write)
/// and its folder is the user's `%LOCALAPPDATA%\Tavlin`, whatever folder the Start menu, the
/// Run key or Explorer started it in.
class DataFolder {
public:
    /// The marker file of a portable copy, matched without regard to case.
    static constexpr const char* PortableMarker = "portable.txt";
    /// The environment variable in which the Linux launcher names the data folder.
    static constexpr const char* EnvironmentName = "TAVLIN_DATA_FOLDER";
    /// The installed languages, seen from the program's folder: `lang` beside it on Windows,
    /// `<prefix>/share/tavlin/lang` from `<prefix>/libexec/tavlin` on Linux.
    static const char* const LanguagesFromProgram;

    /// The data folder for a program in `programDir`: `programDir` itself when the marker file
    /// is there, else `<localAppData>/Tavlin`; empty when that is needed and `localAppData` is.
    static QString choose(const QString& programDir, const QString& localAppData);

    /// The installed languages of the program in `programDir`.
    static QString shippedLanguages(const QString& programDir);

    /// prepareWith() with the languages in `<programDir>/lang`.
    static bool prepare(const QString& folder, const QString& programDir);

    /// Makes `folder` ready for use with the installed languages in `languages`.
    ///
    /// A new folder is made with a copy of the languages and the first-run marker, so that the
    /// first start offers the language chooser. It is made under a name beside and renamed
    /// into place, so an interrupted first start leaves no half-made folder, and the next
    /// start makes it afresh. A folder that exists keeps the user's files; its languages are
    /// refreshed from `languages` (LanguageRefresh), and it gets the first-run marker when it
    /// has neither that nor a language file (a first start of an older release cut short).
    /// Starts at the same time take turns through a lock file beside the folder (`.lock`
    /// appended to its name); a start whose lock is held by a program that has ended takes
    /// it over. Nothing is refreshed when `languages` is the folder's own `lang` (a portable
    /// copy).
    ///
    /// False when the folder neither exists nor could be made (no name, a file in its place,
    /// a parent that cannot be written); a file in its place is left as it is.
    static bool prepareWith(const QString& folder, const QString& languages);

private:
    static bool make(const QString& folder, const QString& languages);
};

} // namespace tavlin
