#pragma once

#include "MemoryHolders.h"

#include <QString>

namespace tavlin {

class LanguageTable;

/// The words in which Tavlin names the largest holders of memory.
namespace HolderText {

inline constexpr int CaptionLine = 210; ///< "Largest programs:"
inline constexpr int SizeLine = 211;    ///< "%1 MB"
inline constexpr int LargestLine = 212; ///< "Largest: %1 holds %2 MB"

/// The holder's name as the user may read it: its own characters, with line breaks and other
/// controls (a name comes from files any program can write) turned into spaces.
QString name(const MemoryHolder& holder);
/// What it holds in whole MB, in the default locale's digits: "3,210 MB".
QString size(const MemoryHolder& holder, const LanguageTable& language);
/// "Largest: firefox holds 3,210 MB".
QString largest(const MemoryHolder& holder, const LanguageTable& language);

} // namespace HolderText

} // namespace tavlin
