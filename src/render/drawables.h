// 2D drawables in window pixels from the top-left corner: sprites, rectangles and texts.
#pragma once

#include <string>

#include "data/sp_list.h"

class CTexture;
struct TrueTypeFont;

struct Sprite {
  const CTexture* texture = nullptr;
  float x = 0, y = 0;
  float scaleX = 1, scaleY = 1;
  int left = 0, top = 0, width = 0, height = 0;  // texture rectangle in texels
  Color4 color{255, 255, 255, 255};
};

struct RectangleShape {
  float x = 0, y = 0;
  float width = 0, height = 0;
  Color4 fill{255, 255, 255, 255};
  Color4 outline{0, 0, 0, 255};
  float outlineThickness = 0;  // drawn outside the fill
};

// A line of UTF-8 text (named `struct Text` where the translated-text function Text() is
// also in sight); (x, y) is the top-left corner of its first line, the baseline lies
// the page's ascent below y.
struct Text {
  std::string string;
  const TrueTypeFont* font = nullptr;
  unsigned size = 0;           // pixels
  Color4 color{0, 0, 0, 255};  // an alpha of 0 counts as 255
  float x = 0, y = 0;
};

// Orthographic projection over the window (origin bottom-left for the layer), model-view
// moved to z = -1, colour white.
void Setup2DView();
void DrawSprite(const Sprite& sprite);
void DrawRectangle(const RectangleShape& rectangle);
// Every glyph of the text in one draw; a line feed takes the pen back to x on the same
// baseline. Nothing without a font, size or page texture.
void DrawText(const struct Text& text);
// Draws after SetClipRect touch only the pixels of the rectangle (window pixels, (x, y) its
// top-left corner) until ClearClipRect; clears are not clipped. A rectangle of no area
// lets nothing through.
void SetClipRect(int x, int y, int width, int height);
void ClearClipRect();
// The clip rectangle for the life of the scope; the drawing after it is not clipped.
class ClipScope {
 public:
  ClipScope(int x, int y, int width, int height) { SetClipRect(x, y, width, height); }
  ~ClipScope() { ClearClipRect(); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;
};

// A box whose frame of `line` pixels lies inside (x, y, width, height); both colours have
// their alpha multiplied by `alphaFactor`.
void DrawFramedBox(int x, int y, int width, int height, int line, const Color4& fill,
                   const Color4& frame, float alphaFactor);
