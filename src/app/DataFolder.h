#pragma once

#include <QString>

namespace tavlin {

/// Where Tavlin keeps its files on Windows, where no launcher picks the folder for it.
///
/// Tavlin reads and writes its files (LANGUAGE.DRV, TAVLIN.INI, START.1ST) in its current
/// folder. Unpacked from the portable zip, which has the marker file beside the program, that
/// folder is the program's own. Otherwise the program is installed (under Program Files, which
/// the user cannot write) and its folder is the user's `%LOCALAPPDATA%\Tavlin`, whatever folder
/// the Start menu, the Run key or Explorer started it in.
class DataFolder {
public:
    /// The marker file of a portable copy, matched without regard to case.
    static constexpr const char* PortableMarker = "portable.txt";

    /// The data folder for a program in `programDir`: `programDir` itself when the marker file
    /// is there, else `<localAppData>/Tavlin`; empty when that is needed and `localAppData` is.
    static QString choose(const QString& programDir, const QString& localAppData);

    /// Makes `folder` ready for use. A folder that exists is left as it is; a new one is made
    /// with a copy of the languages beside the program (`<programDir>/lang`) and the first-run
    /// marker, so that the first start offers the language chooser. The copy is made in a
    /// folder beside and renamed into place, so an interrupted first start leaves no half-made
    /// folder. False when the folder neither exists nor could be made.
    static bool prepare(const QString& folder, const QString& programDir);
};

} // namespace tavlin
