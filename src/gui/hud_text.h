// The HUD's colours, its common textures and its numbers in either mode: digit glyphs of
// common texture 27, or the decorative font "pc20" when use_papercut_font is 2 or more.
#pragma once

#include <string>

#include "data/sp_list.h"

class CTexture;

inline constexpr Color4 kHudWhite{255, 255, 255, 255};
inline constexpr Color4 kHudYellow{255, 204, 0, 255};
inline constexpr Color4 kHudAmber{204, 153, 0, 255};
inline constexpr Color4 kHudDarkRed{204, 0, 0, 255};
inline constexpr Color4 kHudRed{255, 0, 0, 255};
inline constexpr Color4 kHudGold{255, 215, 0, 255};
inline constexpr Color4 kHudSilver{192, 192, 192, 255};
inline constexpr Color4 kHudBronze{205, 127, 50, 255};
inline constexpr Color4 kHudGreen{0, 128, 0, 255};
inline constexpr Color4 kHudGain{110, 235, 120, 255};  // ahead of the ghost
inline constexpr Color4 kHudLoss{255, 95, 80, 255};    // behind the ghost

// Pixel sizes of the decorative font: the hundredths, and every other HUD text.
inline constexpr unsigned kHudSmallText = 30, kHudText = 42;

bool HudFontMode();
// The common texture of that number when it holds a picture, else nullptr: the HUD skips
// every element whose picture is missing.
const CTexture* HudTexture(int id);
// Digit glyphs at window (x, y), `size` times the 22 x 32 glyph cell. Skipped without the
// digit texture, which would otherwise be reported on every frame.
void DrawHudDigits(const std::string& text, int x, int y, float size, const Color4& colour);
// Text in the decorative font at window (x, y) (x = -1 centres it), `size` pixels.
void DrawHudFontText(const std::string& text, float x, float y, unsigned size,
                     const Color4& colour);
