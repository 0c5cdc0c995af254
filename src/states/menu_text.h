// Texts and pictures the full-window screens draw: the named colours, font sizes that
// follow the window, centred lines and the logo.
#pragma once

#include <string_view>

#include "data/sp_list.h"

namespace colors {
inline constexpr Color4 White{255, 255, 255, 255};
inline constexpr Color4 HighlightYellow{255, 204, 0, 255};
inline constexpr Color4 DarkRed{204, 0, 0, 255};
inline constexpr Color4 DeepBlue{0, 0, 153, 255};
inline constexpr Color4 BackgroundBlue{102, 153, 204, 255};
}  // namespace colors

// Font size for a screen's nominal size n: font scale factor x menu scale x n, truncated.
unsigned MenuFontSize(int n);
// One line in the current font, centred on the window width, its top at y (pixels).
void DrawCentredLine(int y, std::string_view text, unsigned size, const Color4& color);
// One line in the current font with its top-left corner at (x, y).
void DrawLine(int x, int y, std::string_view text, unsigned size, const Color4& color);
// Common texture `id` centred on the window width, its top at y.
void DrawCentredPicture(int id, int y, float scale);
// Clears the window to the menu's background blue.
void ClearToBackground();
