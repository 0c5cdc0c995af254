// A picture being painted by the content tool: straight RGBA in floats (0..1), painted with
// anti-aliased shapes, saved as 8-bit PNG. Everything is deterministic.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

Rgba Mix(const Rgba& a, const Rgba& b, float t);
Rgba Hex(unsigned rgb, float alpha = 1);  // 0xRRGGBB
Rgba Shade(const Rgba& c, float factor);  // scales r, g, b

struct Point {
  float x, y;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});
  int Width() const { return w_; }
  int Height() const { return h_; }
  Rgba& At(int x, int y) { return px_[static_cast<std::size_t>(y) * w_ + x]; }
  const Rgba& At(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }

  // Blends `c` over pixel (x, y) with coverage `cover` (0..1); outside pixels are skipped.
  void Blend(int x, int y, const Rgba& c, float cover = 1);
  // Every pixel from a function of its centre (x + 0.5, y + 0.5).
  void Paint(const std::function<Rgba(float, float)>& f);
  void FillRect(float x0, float y0, float x1, float y1, const Rgba& c);
  void FillCircle(float cx, float cy, float r, const Rgba& c);
  void FillEllipse(float cx, float cy, float rx, float ry, const Rgba& c);
  void Ring(float cx, float cy, float r, float thickness, const Rgba& c);
  void FillPolygon(const std::vector<Point>& points, const Rgba& c);
  void Line(Point a, Point b, float thickness, const Rgba& c);
  void RoundRect(float x0, float y0, float x1, float y1, float radius, const Rgba& c);
  // Copies `src` with its top-left at (x, y), blending.
  void Draw(const Canvas& src, int x, int y);
  Canvas Scaled(int width, int height) const;  // box-filtered
  // The picture over a rim of `c` that follows its shapes out to `radius` pixels and fades
  // over the last pixel: what is painted keeps its colours and reads on any background.
  Canvas Outlined(float radius, const Rgba& c) const;

  bool SavePng(const std::string& path) const;

 private:
  // Coverage of a shape given by its signed distance (negative inside), 4x4 supersampled
  // near edges, exact inside and outside.
  void Shape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
             const Rgba& c);

  int w_, h_;
  std::vector<Rgba> px_;
};

// Deterministic random numbers (a fixed generator, so the same sources give the same bytes).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Next();
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24); }  // [0,1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  std::uint64_t s_;
};

// Smooth value noise that repeats every `period` units on both axes (period >= 1), and
// its sum over octaves; results in 0..1.
float TileNoise(float x, float y, int period, std::uint32_t seed);
float TileFbm(float x, float y, int period, int octaves, std::uint32_t seed);
