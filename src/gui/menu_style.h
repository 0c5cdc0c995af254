// The look every menu screen shares: the named colours, font sizes that follow the window,
// the background blue, the corner pictures, the title logo and the game's own pointer.
#pragma once

#include <string>
#include <string_view>

#include "data/sp_list.h"

namespace colors {
inline constexpr Color4 White{255, 255, 255, 255};
inline constexpr Color4 Black{0, 0, 0, 255};
inline constexpr Color4 HighlightYellow{255, 204, 0, 255};
inline constexpr Color4 LightGrey{178, 178, 178, 255};
inline constexpr Color4 MenuBlue{89, 127, 178, 255};
inline constexpr Color4 CursorYellow{255, 255, 0, 255};
inline constexpr Color4 DarkRed{204, 0, 0, 255};
inline constexpr Color4 BackgroundBlue{102, 153, 204, 255};
inline constexpr Color4 LightRed{255, 76, 76, 255};
inline constexpr Color4 DeepBlue{0, 0, 153, 255};
inline constexpr Color4 NightBlue{33, 51, 102, 255};
inline constexpr Color4 DarkYellow{204, 153, 0, 255};
// A chosen value; yellow is kept for the focus.
inline constexpr Color4 ValueBlue{170, 230, 255, 255};
}  // namespace colors

// Font size for a screen's nominal size n: font scale factor x menu scale x n, truncated;
// never below 1, so that a tiny window still gets a drawable size.
unsigned MenuFontSize(int n);
// One line in the current font, centred on the window width, its top at y (pixels).
void DrawCentredLine(int y, std::string_view text, unsigned size, const Color4& color);
// One line in the current font with its top-left corner at (x, y).
void DrawLine(int x, int y, std::string_view text, unsigned size, const Color4& color);
// Width in pixels of a text in the current font at `size`.
int LineWidth(std::string_view text, unsigned size);
// `text` as it stands when it fits `width` pixels at `size`, else with its middle given up
// for "..." until it does, so that a long path keeps its start and its file name. Cuts
// fall between whole UTF-8 characters.
std::string FitByCuttingMiddle(const std::string& text, unsigned size, int width);
// Common texture `id` centred on the window width, its top at y.
void DrawCentredPicture(int id, int y, float scale);
// Clears the window to the menu's background blue.
void ClearToBackground();
// The four corner pictures (common textures 19, 20, 17, 18) at their natural size.
void DrawMenuFrame();
// The corners, then the title logo (common texture 4) centred at y = 5, scale
// logoScale x 0.5.
void DrawMenuBackground(float logoScale);
// The pointer picture (common texture 22) at the last dispatched pointer position, scaled
// with the window width (width / 1400), so it follows a resize.
void DrawCursor();
