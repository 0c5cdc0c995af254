/*
 * Implements the content tool's float RGBA canvas. Every shape method turns its bounds and a
 * signed distance function into a call to Shape, which works out per-pixel coverage and hands it
 * to Blend, the one place where pixels are mixed. Outlined and Scaled build new canvases from this
 * one, and SavePng converts to 8 bits only at the end. Rng, Hash, TileNoise and TileFbm compute
 * their values from integer arithmetic alone.
 */
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// For example 0xFF8000 gives r = 1, g = 128/255 (about 0.502), b = 0.
Rgba Hex(unsigned rgb, float alpha) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
}

// Results are not clamped here; SavePng clamps when writing.
Rgba Shade(const Rgba& c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

Canvas::Canvas(int width, int height, Rgba fill)
    : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height, fill) {}

// Straight-alpha "over": for example c with alpha 0.5 over an opaque pixel gives alpha 1 and a
// colour halfway between the two, and over a fully transparent pixel it leaves c's colour with
// alpha 0.5.
void Canvas::Blend(int x, int y, const Rgba& c, float cover) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float a = std::clamp(c.a * cover, 0.0f, 1.0f);
  if (a <= 0) return;
  Rgba& d = At(x, y);
  float outA = a + d.a * (1 - a);
  if (outA <= 0) return;
  d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
  d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
  d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
  d.a = outA;
}

void Canvas::Paint(const std::function<Rgba(float, float)>& f) {
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) At(x, y) = f(x + 0.5f, y + 0.5f);
  }
}

// The box is widened by one pixel and clipped to the canvas. Distances are in pixels: centres more
// than 1 outside are skipped, those at least 1 inside get full coverage, and the band between is
// sampled on a 4x4 grid.
void Canvas::Shape(float x0, float y0, float x1, float y1,
                   const std::function<float(float, float)>& sdf, const Rgba& c) {
  int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)) + 1);
  int iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = iy0; y <= iy1; ++y) {
    for (int x = ix0; x <= ix1; ++x) {
      float d = sdf(x + 0.5f, y + 0.5f);
      if (d > 1.0f) continue;
      float cover = 1;
      if (d > -1.0f) {
        int inside = 0;
        for (int sy = 0; sy < 4; ++sy) {
          for (int sx = 0; sx < 4; ++sx)
            inside += sdf(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) <= 0;
        }
        // For example 10 of the 16 samples inside gives a coverage of 0.625.
        cover = inside / 16.0f;
      }
      Blend(x, y, c, cover);
    }
  }
}

void Canvas::FillRect(float x0, float y0, float x1, float y1, const Rgba& c) {
  Shape(
      x0, y0, x1, y1,
      [=](float x, float y) {
        // The largest of the four signed distances to the sides, negative only inside all four.
        return std::max({x0 - x, x - x1, y0 - y, y - y1});
      },
      c);
}

void Canvas::FillCircle(float cx, float cy, float r, const Rgba& c) {
  Shape(
      cx - r, cy - r, cx + r, cy + r,
      [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, c);
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, const Rgba& c) {
  Shape(
      cx - rx, cy - ry, cx + rx, cy + ry,
      [=](float x, float y) {
        // The normalised radius is scaled by the smaller radius, which is exact for a circle and
        // approximate for other ellipses.
        return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1) * std::min(rx, ry);
      },
      c);
}

void Canvas::Ring(float cx, float cy, float r, float t, const Rgba& c) {
  Shape(
      cx - r - t, cy - r - t, cx + r + t, cy + r + t,
      [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - t / 2; }, c);
}

void Canvas::RoundRect(float x0, float y0, float x1, float y1, float radius, const Rgba& c) {
  Shape(
      x0, y0, x1, y1,
      [=](float x, float y) {
        // qx and qy are how far the point lies beyond the inner rectangle shrunk by `radius`, and
        // `inner` is the negative distance when it lies within it.
        float qx = std::max(std::fabs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - radius), 0.0f);
        float qy = std::max(std::fabs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - radius), 0.0f);
        float inner = std::min(std::max(std::fabs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - radius),
                                        std::fabs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - radius)),
                               0.0f);
        return std::hypot(qx, qy) + inner - radius;
      },
      c);
}

void Canvas::FillPolygon(const std::vector<Point>& p, const Rgba& c) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto q : p)
    x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
  // Even-odd inside test; the distance to the nearest edge decides the anti-aliased band.
  Shape(
      x0, y0, x1, y1,
      [&](float x, float y) {
        bool inside = false;
        float best = 1e9f;
        // j trails i by one, so each pass tests the edge from the previous vertex to this one, the
        // first pass closing the polygon from the last vertex.
        for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
          Point a = p[j], b = p[i];
          // The point toggles `inside` when a horizontal ray to its right crosses the edge; the
          // straddle test ensures a.y differs from b.y before the division.
          if ((b.y > y) != (a.y > y) && x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x)
            inside = !inside;
          float ex = a.x - b.x, ey = a.y - b.y;
          // The projection is clamped to the segment, and the tiny term avoids dividing by zero on
          // a zero-length edge.
          float t = std::clamp(((x - b.x) * ex + (y - b.y) * ey) / (ex * ex + ey * ey + 1e-12f),
                               0.0f, 1.0f);
          best = std::min(best, std::hypot(x - (b.x + t * ex), y - (b.y + t * ey)));
        }
        return inside ? -best : best;
      },
      c);
}

void Canvas::Line(Point a, Point b, float t, const Rgba& c) {
  Shape(
      std::min(a.x, b.x) - t, std::min(a.y, b.y) - t, std::max(a.x, b.x) + t,
      std::max(a.y, b.y) + t,
      [=](float x, float y) {
        float ex = b.x - a.x, ey = b.y - a.y;
        float k = std::clamp(((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey + 1e-12f), 0.0f,
                             1.0f);
        return std::hypot(x - (a.x + k * ex), y - (a.y + k * ey)) - t / 2;
      },
      c);
}

void Canvas::Draw(const Canvas& src, int x, int y) {
  for (int sy = 0; sy < src.h_; ++sy) {
    for (int sx = 0; sx < src.w_; ++sx) Blend(x + sx, y + sy, src.At(sx, sy));
  }
}

// Each pixel's rim is the highest neighbouring alpha within `reach`, weighted by a fade that is 1
// up to radius - 0.5 and 0 beyond radius + 0.5. For example, with radius 2 a neighbour at (2, 0)
// counts half. The scan over rows stops once the rim reaches 1. The original pixel is then blended
// over the rim colour.
Canvas Canvas::Outlined(float radius, const Rgba& c) const {
  Canvas out(w_, h_);
  const int reach = static_cast<int>(std::ceil(radius));
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      float rim = 0;
      for (int dy = -reach; dy <= reach && rim < 1; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
          const float fade =
              std::clamp(radius + 0.5f - static_cast<float>(std::hypot(dx, dy)), 0.0f, 1.0f);
          rim = std::max(rim, At(sx, sy).a * fade);
        }
      }
      out.At(x, y) = Rgba{c.r, c.g, c.b, c.a * rim};
      out.Blend(x, y, At(x, y));
    }
  }
  return out;
}

// Each output pixel averages a box of source pixels, at least one even when enlarging. Colours are
// weighted by alpha so transparent pixels add no colour, and alpha is the plain mean.
Canvas Canvas::Scaled(int width, int height) const {
  Canvas out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int sx0 = x * w_ / width, sx1 = std::max(sx0 + 1, (x + 1) * w_ / width);
      int sy0 = y * h_ / height, sy1 = std::max(sy0 + 1, (y + 1) * h_ / height);
      Rgba sum{0, 0, 0, 0};
      for (int sy = sy0; sy < sy1; ++sy) {
        for (int sx = sx0; sx < sx1; ++sx) {
          const Rgba& p = At(sx, sy);
          sum.r += p.r * p.a, sum.g += p.g * p.a, sum.b += p.b * p.a, sum.a += p.a;
        }
      }
      float n = static_cast<float>((sx1 - sx0) * (sy1 - sy0));
      out.At(x, y) = sum.a > 0 ? Rgba{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / n}
                               : Rgba{0, 0, 0, 0};
    }
  }
  return out;
}

// Rounds each clamped channel to 0..255 and writes straight RGBA; false when libpng reports a
// failed write.
bool Canvas::SavePng(const std::string& path) const {
  std::vector<std::uint8_t> bytes(px_.size() * 4);
  auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  for (std::size_t i = 0; i < px_.size(); ++i) {
    bytes[i * 4] = byte(px_[i].r);
    bytes[i * 4 + 1] = byte(px_[i].g);
    bytes[i * 4 + 2] = byte(px_[i].b);
    bytes[i * 4 + 3] = byte(px_[i].a);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w_);
  image.height = static_cast<png_uint_32>(h_);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

// A 64-bit xorshift step with shifts 13, 7 and 17, returning the new state.
std::uint64_t Rng::Next() {
  s_ ^= s_ << 13;
  s_ ^= s_ >> 7;
  s_ ^= s_ << 17;
  return s_;
}

namespace {

float Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace

// Lattice coordinates are wrapped into 0..period-1, negatives included (wrap(-1) with period 4 is
// 3), so x and x + period give the same value.
float TileNoise(float x, float y, int period, std::uint32_t seed) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - xi, fy = y - yi;
  auto wrap = [period](int v) { return ((v % period) + period) % period; };
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = Hash(wrap(xi), wrap(yi), seed), b = Hash(wrap(xi + 1), wrap(yi), seed);
  float c = Hash(wrap(xi), wrap(yi + 1), seed), d = Hash(wrap(xi + 1), wrap(yi + 1), seed);
  // A bilinear blend of the four corner values with smoothstep weights, giving zero slope at each
  // lattice line.
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Each octave doubles the frequency and the period together, so every octave still repeats over
// the first period. Amplitudes halve, and the sum is divided by their total (0.875 for three
// octaves) to stay in 0..1.
float TileFbm(float x, float y, int period, int octaves, std::uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * TileNoise(x, y, period, seed + static_cast<std::uint32_t>(o) * 101);
    norm += amp;
    x *= 2, y *= 2, period *= 2, amp *= 0.5f;
  }
  return sum / norm;
}
