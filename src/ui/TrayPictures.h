#pragma once

#include "Ports.h"

#include <QIcon>
#include <QImage>

#include <array>
#include <optional>

namespace tavlin {

/// The tray icon's pictures, drawn for every size a tray asks for, so that none is scaled
/// up and blurred: 16 px at 100 % on Windows, 20 and 24 at 125 and 150 %, 22 and 24 on
/// StatusNotifierItem panels, 32 and more at 200 % and on large panels.
///
/// A level's picture is a coloured disc holding a white memory chip (the 16 px one is the
/// hand-tuned picture of the program's resources). With the load shown, the picture is a
/// rounded square in the level's colour with the memory load in whole percent written
/// across it: white on red and green, near black on yellow, sized to fill the square so
/// that "100" still fits at 16 px.
///
/// While a run frees memory the icon shows a fourth picture in the same style, whatever the
/// level (drawBusy).
namespace TrayPictures {

/// The sizes every picture is drawn at, in device pixels.
inline constexpr std::array<int, 8> Sizes = {16, 20, 22, 24, 32, 40, 48, 64};

/// The picture of `level` at `pixels` × `pixels`, with `load` (0 to 100, clamped) written
/// on it when given.
QImage draw(TrayPicture level, std::optional<int> load, int pixels);
/// Every size of that picture in one icon.
QIcon icon(TrayPicture level, std::optional<int> load);
/// The picture shown while a run frees memory, at `pixels` × `pixels`: a white arrow turning
/// round on a slate-blue disc, or, where the load is shown (`loadShown`), on a rounded square
/// like the load's pictures, so that the icon keeps its outline. It carries no digits: no
/// sample is taken while a run lasts, so a load written then would be an old one.
QImage drawBusy(bool loadShown, int pixels);
/// Every size of the busy picture in one icon.
QIcon busyIcon(bool loadShown);
/// The colour the digits are written in on `level`'s colour.
QColor digitColour(TrayPicture level);

} // namespace TrayPictures

} // namespace tavlin
