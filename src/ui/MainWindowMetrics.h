#pragma once

// The main window's measures, in logical pixels of its client area, from its left edge as a
// left-to-right language has them.

namespace tavlin::MainWindowMetrics {

inline constexpr int HeaderHeight = 65;
inline constexpr int MarkerSize = 10;
inline constexpr int ButtonTop = HeaderHeight + MarkerSize + 2;
inline constexpr int ButtonSize = 38;
inline constexpr int BandTop = ButtonTop + ButtonSize + 2;
inline constexpr int BandHeight = 4;
inline constexpr int FooterHeight = 32;
/// Space between the footer band's edge and its close button, above and below.
inline constexpr int FooterPadding = 4;
/// The frames' distance from the window's left and right edges.
inline constexpr int FrameLeft = 4;
/// Space between the frames, and between them and the bands.
inline constexpr int FrameGap = 2;
inline constexpr int PanelTop = BandTop + BandHeight + 4;
/// The graph frame's least height, in lines of the interface font.
inline constexpr int GraphLines = 6;
/// Space between a frame's border and its panel, left and right.
inline constexpr int PanelMargin = 8;

} // namespace tavlin::MainWindowMetrics
