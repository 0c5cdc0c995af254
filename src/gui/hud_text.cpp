/*
 * Helpers the HUD draws with: whether the decorative font is used, common textures that count only
 * once loaded, and text drawn by digit texture or the "pc20" font, skipped when missing.
 */
#include "gui/hud_text.h"

#include "gui/hud.h"

#include "data/settings.h"
#include "render/font.h"
#include "render/texture.h"

bool HudFontMode() {
  return g_settings.use_papercut_font >= 2;
}

const CTexture* HudTexture(int id) {
  const CTexture* texture = GetCommonTexture(id);
  return texture != nullptr && texture->id != 0 ? texture : nullptr;
}

void DrawHudDigits(const std::string& text, int x, int y, float size, const Color4& colour) {
  if (HudTexture(27) == nullptr) return;
  DrawNumStr(text, x, y, size, colour);
}

void DrawHudFontText(const std::string& text, float x, float y, unsigned size,
                     const Color4& colour) {
  int font = FindFont("pc20");
  if (font < 0) return;
  g_fonts.currentColor = colour;
  DrawString(x, y, text, font, size);
}

// Bakes in either font mode, because the split is always drawn in the decorative font.
void PrebakeGhostSplitFont() {
  int font = FindFont("pc20");
  if (font >= 0) PrebakeFontPage(font, kHudSmallText);
}

void PrebakeHudFonts() {
  if (!HudFontMode()) return;
  int font = FindFont("pc20");
  if (font < 0) return;
  PrebakeFontPage(font, kHudSmallText);
  PrebakeFontPage(font, kHudText);
}
