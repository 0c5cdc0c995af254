// Reading back what was drawn, and writing small PNG fixtures. Kept apart from the
// graphics layer's headers, whose GL-named calls must never meet the real GL headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
  int r, g, b, a;
};

// The current framebuffer's pixels, rows from the bottom (OpenGL's order).
class Readback {
 public:
  Readback(int width, int height);
  // (x, y) in window pixels from the top-left corner, as the game's 2D code counts them.
  Rgba At(int x, int y) const;
  int width, height;
  std::vector<std::uint8_t> pixels;
};

bool WritePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);
