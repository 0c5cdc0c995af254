/*
 * Draws 2D rectangles, sprites and text with immediate-mode GL in window pixels that count from
 * the top-left corner, flipping each y against g_screen.height because the projection from
 * Setup2DView has its origin at the bottom-left. Each draw call first makes sure that projection
 * is in place, then sets its own texture, depth and blend state, so the calls can come in any
 * order. Text collects one quad per glyph of a font page in a shared batch and draws it with a
 * single flush. Clipping is a scissor rectangle that stays on until ClearClipRect.
 */
#include "render/drawables.h"

#include <cstring>

#include "data/settings.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/quad_batch.h"
#include "render/texture.h"

using namespace gfx;

namespace {

void SetColor(const Color4& c) {
  glColor4ub(c.r, c.g, c.b, c.a);
}

// Loads the 2D projection only when g_graphics.gui2DActive says it is not already in place.
void Ensure2DView() {
  if (!g_graphics.gui2DActive) Setup2DView();
}

// An untextured rectangle in window pixels, (x, y) its top-left corner.
void FillRect(float x, float y, float w, float h) {
  // Flips the top edge into GL rows: y = 10 and h = 20 in a 600-row window give rows 570 to 590.
  float top = static_cast<float>(g_screen.height) - y;
  glBegin(GL_TRIANGLE_FAN);
  glVertex3f(x, top - h, 0);
  glVertex3f(x + w, top - h, 0);
  glVertex3f(x + w, top, 0);
  glVertex3f(x, top, 0);
  glEnd();
}

// The glyphs of one text, gathered for a single draw; reused from text to text so that
// drawing text allocates nothing once it has grown.
QuadBatch& GlyphBatch() {
  // Built on the first text and kept for the whole run.
  static QuadBatch batch(256);
  return batch;
}

// Glyph boxes are offsets from the pen on the baseline with y downwards, so each y is first made
// absolute (baseline + offset) and then flipped against the window height. Each vertex takes the
// graphics layer's current normal and colour.
void AddGlyph(QuadBatch& batch, GLuint texture, const Glyph& g, float pen, float baseline) {
  const float h = static_cast<float>(g_screen.height);
  Vertex v{};
  std::memcpy(v.normal, g_graphics.currentNormal.data(), sizeof v.normal);
  std::memcpy(v.color, g_graphics.currentColor.data(), sizeof v.color);
  // Each call overwrites position and texture coordinates of the shared vertex and returns a copy,
  // so all four corners carry the same normal and colour.
  auto corner = [&](float x, float y, float s, float t) {
    v.pos[0] = x;
    v.pos[1] = y;
    v.tex[0] = s;
    v.tex[1] = t;
    return v;
  };
  const float x0 = pen + g.left, x1 = pen + g.right;
  const float y0 = h - (baseline + g.bottom), y1 = h - (baseline + g.top);
  batch.Add(texture, corner(x0, y0, g.s0, g.t1), corner(x1, y0, g.s1, g.t1),
            corner(x1, y1, g.s1, g.t0), corner(x0, y1, g.s0, g.t0));
}

}  // namespace

// A rectangle at y = 100 with height 50 in a 600-row window gives a scissor that starts at row
// 450.
void SetClipRect(int x, int y, int width, int height) {
  // The layer counts rows from the bottom of the window.
  gfx::glScissor(x, g_screen.height - y - height, width, height);
  gfx::glEnable(GL_SCISSOR_TEST);
}

void ClearClipRect() {
  gfx::glDisable(GL_SCISSOR_TEST);
}

void Setup2DView() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, g_screen.width, 0, g_screen.height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(0, 0, -1);
  glColor4f(1, 1, 1, 1);
}

void DrawRectangle(const RectangleShape& r) {
  Ensure2DView();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  SetColor(r.fill);
  FillRect(r.x, r.y, r.width, r.height);
  // The outline is four strips outside the fill. The top and bottom strips reach across both
  // corners, while the side strips cover only the fill's height, so no corner is drawn twice.
  float t = r.outlineThickness;
  // A thickness of zero or less draws the fill alone.
  if (t <= 0) return;
  SetColor(r.outline);
  FillRect(r.x - t, r.y - t, r.width + 2 * t, t);
  FillRect(r.x - t, r.y + r.height, r.width + 2 * t, t);
  FillRect(r.x - t, r.y, t, r.height);
  FillRect(r.x + r.width, r.y, t, r.height);
}

void DrawSprite(const Sprite& s) {
  // Nothing is drawn for a missing texture or one without a GL name.
  if (s.texture == nullptr || s.texture->id == 0) return;
  Ensure2DView();
  glBindTexture(0, s.texture->id);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  SetColor(s.color);
  // A texture that reports no size divides by 1 instead of 0.
  float tw = s.texture->width > 0 ? static_cast<float>(s.texture->width) : 1.0f;
  float th = s.texture->height > 0 ? static_cast<float>(s.texture->height) : 1.0f;
  float w = s.width * s.scaleX, h = s.height * s.scaleY;
  float top = static_cast<float>(g_screen.height) - s.y;
  // The texel rectangle is divided by the texture size: left 32 and width 32 on a 128-wide texture
  // give s from 0.25 to 0.5.
  float s0 = s.left / tw, s1 = (s.left + s.width) / tw;
  float t0 = s.top / th, t1 = (s.top + s.height) / th;
  glBegin(GL_TRIANGLE_FAN);
  // The bottom screen corners take t1, the lower texel row, so after the y flip the image stays
  // upright.
  glTexCoord2f(s0, t1);
  glVertex3f(s.x, top - h, 0);
  glTexCoord2f(s1, t1);
  glVertex3f(s.x + w, top - h, 0);
  glTexCoord2f(s1, t0);
  glVertex3f(s.x + w, top, 0);
  glTexCoord2f(s0, t0);
  glVertex3f(s.x, top, 0);
  glEnd();
}

void DrawFramedBox(int x, int y, int width, int height, int line, const Color4& fill,
                   const Color4& frame, float alphaFactor) {
  // The box is shrunk by `line` on each side so the outline, drawn outside the fill, ends at the
  // given bounds: x = 0, width = 100 and line = 2 give a fill from 2 to 98 and a frame from 0 to
  // 100.
  RectangleShape r;
  r.x = static_cast<float>(x + line);
  r.y = static_cast<float>(y + line);
  r.width = static_cast<float>(width - 2 * line);
  r.height = static_cast<float>(height - 2 * line);
  r.outlineThickness = static_cast<float>(line);
  r.fill = fill;
  // The scaled alpha is truncated: 200 at a factor of 0.5 gives 100.
  r.fill.a = static_cast<std::uint8_t>(fill.a * alphaFactor);
  r.outline = frame;
  r.outline.a = static_cast<std::uint8_t>(frame.a * alphaFactor);
  DrawRectangle(r);
}

void DrawText(const Text& t) {
  if (t.font == nullptr || t.size == 0) return;
  const GlyphPage* page = GetGlyphPage(t.font, t.size);
  if (page == nullptr || page->texture == 0) return;
  Ensure2DView();
  glBindTexture(GL_TEXTURE_2D, page->texture);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4ub(t.color.r, t.color.g, t.color.b, t.color.a == 0 ? 255 : t.color.a);
  // When the page reports no ascent, the pixel size is used as the drop from y to the baseline.
  const float baseline = t.y + (page->ascent > 0 ? page->ascent : static_cast<float>(t.size));
  QuadBatch& batch = GlyphBatch();
  // The batch is shared by every text, so the previous text's quads are dropped first.
  batch.Clear();
  float pen = t.x;
  for (std::size_t pos = 0; pos < t.string.size();) {
    std::uint32_t c = NextCodePoint(t.string, pos);
    if (c == '\n') {
      pen = t.x;
      continue;
    }
    Glyph g = GetGlyph(*page, c);
    AddGlyph(batch, page->texture, g, pen, baseline);
    pen += g.advance;
  }
  batch.Flush();
}
