/*
 * Drawing helpers every menu screen shares: text in the current font of g_fonts, pictures from the
 * common textures, the background, the corners and the pointer. DrawLine writes
 * g_fonts.currentColor, so text drawn later without its own colour takes the last one set. Each
 * picture helper skips a picture that GetCommonTexture returns as nullptr.
 */
#include "gui/menu_style.h"

#include <algorithm>

#include "app/state_manager.h"
#include "data/settings.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/picture_parts.h"
#include "render/texture.h"

unsigned MenuFontSize(int n) {
  // Truncated after the product: factor 1.2, scale 0.8 and n 28 give 26.
  return std::max(1u, static_cast<unsigned>(g_fonts.fontScaleFactor * g_screen.scale * n));
}

void DrawLine(int x, int y, std::string_view text, unsigned size, const Color4& color) {
  g_fonts.currentColor = color;
  DrawString(static_cast<float>(x), static_cast<float>(y), text, g_fonts.currentFont, size);
}

void DrawCentredLine(int y, std::string_view text, unsigned size, const Color4& color) {
  // DrawString takes x = -1 as a request to centre the line.
  DrawLine(-1, y, text, size, color);
}

int LineWidth(std::string_view text, unsigned size) {
  return static_cast<int>(TextWidth(g_fonts.currentFont, size, text));
}

std::string FitByCuttingMiddle(const std::string& text, unsigned size, int width) {
  // A text that already fits is returned unchanged, with no cut and no "...".
  if (LineWidth(text, size) <= width) return text;
  auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  // The byte middle is moved back onto a lead byte, so head and tail each hold whole characters.
  std::size_t half = text.size() / 2;
  while (half > 0 && continuation(text[half])) --half;
  std::string head = text.substr(0, half), tail = text.substr(half);
  // Each round drops one character from each side: "abcdefgh" becomes "abcd...efgh", then
  // "abc...fgh", "ab...gh". The loop also stops once a side is empty, whatever the width.
  while (!head.empty() && !tail.empty() && LineWidth(head + "..." + tail, size) > width) {
    while (!head.empty() && continuation(head.back())) head.pop_back();
    if (!head.empty()) head.pop_back();
    // The lead byte goes first, then its continuation bytes.
    tail.erase(0, 1);
    while (!tail.empty() && continuation(tail.front())) tail.erase(0, 1);
  }
  return head + "..." + tail;
}

void DrawCentredPicture(int id, int y, float scale) {
  const CTexture* picture = GetCommonTexture(id);
  if (picture == nullptr) return;
  // Uses the scaled width: a 400-pixel logo at scale 0.5 in an 800-pixel window starts at x = 300.
  int x = static_cast<int>((g_screen.width - picture->width * scale) * 0.5f);
  DrawTextureParts(picture, x, y, scale);
}

void ClearToBackground() {
  gfx::glClearColor(102 / 255.0f, 153 / 255.0f, 204 / 255.0f, 1.0f);
  gfx::Clear();
}

void DrawMenuFrame() {
  const int w = g_screen.width, h = g_screen.height;
  // Each corner picture is placed so that its outer edges meet the window's edges.
  if (const CTexture* t = GetCommonTexture(19)) DrawTextureParts(t, 0, 0, 1.0f);
  if (const CTexture* t = GetCommonTexture(20)) DrawTextureParts(t, w - t->width, 0, 1.0f);
  if (const CTexture* t = GetCommonTexture(17)) DrawTextureParts(t, 0, h - t->height, 1.0f);
  if (const CTexture* t = GetCommonTexture(18))
    DrawTextureParts(t, w - t->width, h - t->height, 1.0f);
}

void DrawMenuBackground(float logoScale) {
  DrawMenuFrame();
  DrawCentredPicture(4, 5, logoScale * 0.5f);
}

void DrawCursor() {
  const CTexture* t = GetCommonTexture(22);
  if (t == nullptr) return;
  // Natural size at a window 1400 pixels wide.
  DrawTexture(t, g_mouseX, g_mouseY, static_cast<float>(g_screen.width) / 1400.0f);
}
