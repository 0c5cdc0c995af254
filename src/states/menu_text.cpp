/*
 * Small drawing helpers for menus: font sizes scaled to the window, lines of text drawn in a
 * colour, a centred line, a picture centred across the window, and the background clear.
 */
#include "states/menu_text.h"

#include "data/settings.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/texture.h"

unsigned MenuFontSize(int n) {
  // The result is truncated: factor 1, scale 1.5 and n 21 give 31.
  return static_cast<unsigned>(g_fonts.fontScaleFactor * g_screen.scale * n);
}

void DrawLine(int x, int y, std::string_view text, unsigned size, const Color4& color) {
  g_fonts.currentColor = color;
  // The colour is set through the shared font state, so it stays in force for later text drawn
  // without a colour.
  DrawString(static_cast<float>(x), static_cast<float>(y), text, g_fonts.currentFont, size);
}

void DrawCentredLine(int y, std::string_view text, unsigned size, const Color4& color) {
  // Centring rests on DrawLine's x of -1; no width is measured here.
  DrawLine(-1, y, text, size, color);
}

void DrawCentredPicture(int id, int y, float scale) {
  const CTexture* picture = GetCommonTexture(id);
  // A picture that is not loaded draws nothing.
  if (picture == nullptr) return;
  // A picture wider than the window gets a negative x, so both of its edges are cut off evenly.
  int x = static_cast<int>((g_screen.width - picture->width * scale) * 0.5f);
  DrawTexture(picture, x, y, scale);
}

void ClearToBackground() {
  gfx::glClearColor(102 / 255.0f, 153 / 255.0f, 204 / 255.0f, 1.0f);
  gfx::Clear();
}
