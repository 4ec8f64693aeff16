#pragma once

#include "GuardDistance.h"

#include <QString>

#include <optional>

namespace tavlin {

class LanguageTable;

/// The words in which Tavlin tells how close the out-of-memory guards are.
namespace GuardText {

inline constexpr int CaptionLine = 215;      ///< "Out-of-memory guard:"
inline constexpr int RowLine = 216;          ///< "%1, %2 points away"
inline constexpr int NoneLine = 217;         ///< "none found"
inline constexpr int KernelLine = 218;       ///< "the kernel"
inline constexpr int CommitLimitLine = 219;  ///< "the commit limit"
inline constexpr int EarlyoomLine = 220;     ///< "earlyoom ends a program when … %1 %. Now %2 %."
inline constexpr int OomdSwapLine = 221;     ///< "… when swap use reaches %1 %. Now %2 %."
inline constexpr int OomdPressureLine = 222; ///< "… above %1 % for %2 s. Now %3 %."
inline constexpr int KernelNoticeLine = 223; ///< "The kernel … Now %1 % remain."
inline constexpr int CommitNoticeLine = 224; ///< "Programs fail … Now %1 % remain."
inline constexpr int TitleLine = 225;        ///< "Memory is running out"

/// A percentage in the default locale: at most one decimal, none when it is whole ("7.5",
/// "10").
QString percent(double value);
/// The guard's name: "earlyoom" and "systemd-oomd" as the programs are called, "the kernel",
/// "the commit limit".
QString name(GuardKind kind, const LanguageTable& language);
/// The details row: "earlyoom, 7 points away", whole points rounded down so that it never
/// tells more room than there is; "none found" without a guard.
QString row(const std::optional<GuardStanding>& standing, const LanguageTable& language);
/// The notice that the machine comes close to the guard: where it acts and where the machine
/// stands.
QString notice(const GuardStanding& standing, const LanguageTable& language);

} // namespace GuardText

} // namespace tavlin
