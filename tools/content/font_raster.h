// Text painted into pictures with a TrueType font (logos, digits).
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

class FontRaster {
 public:
  bool Load(const std::string& path);
  // Paints `text` with its baseline at y; returns the advance width.
  float Draw(Canvas& canvas, const std::string& text, float x, float baseline, float pixelHeight,
             const Rgba& color) const;
  float Width(const std::string& text, float pixelHeight) const;

 private:
  std::vector<unsigned char> data_;
  std::vector<unsigned char> info_;  // stbtt_fontinfo, kept opaque here
};
