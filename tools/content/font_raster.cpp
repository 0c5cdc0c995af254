/*
 * Turns a TrueType font file into measured and painted text through the stb_truetype library. Load
 * reads the whole file into data_ and builds the library's font record inside the byte buffer
 * info_, so callers never see the library's type. Width and Draw both walk the string byte by
 * byte, adding each glyph's advance and the kerning to the next glyph, scaled to the pixel height.
 * Draw also paints each glyph's coverage into the canvas, so its returned advance matches Width
 * for the same text and height.
 */
#include "font_raster.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

const stbtt_fontinfo* Info(const std::vector<unsigned char>& raw) {
  return reinterpret_cast<const stbtt_fontinfo*>(raw.data());
}

}  // namespace

bool FontRaster::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file; a missing or empty file leaves data_ empty and Load returns false.
  data_.assign(std::istreambuf_iterator<char>(in), {});
  if (data_.empty()) return false;
  info_.assign(sizeof(stbtt_fontinfo), 0);
  auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
  // Uses the first font in the file; stb_truetype keeps pointers into data_, so data_ must not be
  // reassigned while info_ is in use.
  return stbtt_InitFont(info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)) != 0;
}

float FontRaster::Width(const std::string& text, float px) const {
  const stbtt_fontinfo* info = Info(info_);
  // The scale turns font units into pixels, so that ascent to descent spans `px` pixels.
  float scale = stbtt_ScaleForPixelHeight(info, px), w = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int advance, lsb;
    // Each byte is taken as its own code point, from 0 to 255.
    stbtt_GetCodepointHMetrics(info, static_cast<unsigned char>(text[i]), &advance, &lsb);
    w += advance * scale;
    if (i + 1 < text.size()) {
      w += scale * stbtt_GetCodepointKernAdvance(info, static_cast<unsigned char>(text[i]),
                                                 static_cast<unsigned char>(text[i + 1]));
    }
  }
  return w;
}

float FontRaster::Draw(Canvas& canvas, const std::string& text, float x, float baseline, float px,
                       const Rgba& color) const {
  const stbtt_fontinfo* info = Info(info_);
  float scale = stbtt_ScaleForPixelHeight(info, px);
  float pen = x;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int cp = static_cast<unsigned char>(text[i]);
    // The pen and baseline's fractions go to the rasteriser as a subpixel shift, and only their
    // whole parts place the bitmap: a pen at 10.3 gives pixel column 10 and a shift of 0.3.
    float shiftX = pen - std::floor(pen), shiftY = baseline - std::floor(baseline);
    int w, h, xoff, yoff;
    unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(info, scale, scale, shiftX, shiftY, cp,
                                                             &w, &h, &xoff, &yoff);
    for (int y = 0; y < h; ++y) {
      for (int xx = 0; xx < w; ++xx) {
        canvas.Blend(static_cast<int>(std::floor(pen)) + xoff + xx,
                     static_cast<int>(std::floor(baseline)) + yoff + y, color,
                     bitmap[y * w + xx] / 255.0f);
      }
    }
    // The bitmap is allocated by the library for each glyph and freed before the next one.
    stbtt_FreeBitmap(bitmap, nullptr);
    int advance, lsb;
    stbtt_GetCodepointHMetrics(info, cp, &advance, &lsb);
    // The same advance and kerning as Width, so both measure one string alike.
    pen += advance * scale;
    if (i + 1 < text.size()) {
      pen +=
          scale * stbtt_GetCodepointKernAdvance(info, cp, static_cast<unsigned char>(text[i + 1]));
    }
  }
  return pen - x;
}
