// Landmarks beside the courses. The builder stands them 10 to 18 m tall, so each must read
// from a hundred metres away: one clear silhouette in dark or saturated colours against the
// white snow and the sky, flat shapes shaded by light from the upper left, snow on every
// upper edge, and nothing but transparency around the object.
#include "landmark_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;
// Every landmark is painted into a square this many pixels wide, with the ground along its bottom
// row, y = 256, and y growing downwards.
constexpr int kSize = 256;

// Drawn by SnowAlong over its shadow colour, and used directly for the snow lines on the tower's
// rungs.
const Rgba kSnow{0.95f, 0.97f, 1, 1};
const Rgba kSnowShadow = Hex(0xB4C4DA);
// Shared by LitWindow and the chapel's arched windows, so every lit window glows alike.
const Rgba kLitWindow = Hex(0xFFC94A);

using Colouring = std::function<Rgba(float, float)>;

// Fills what `shape` paints (on a mask of its own) with the colour `colour` gives each pixel:
// flat shapes that carry a grain, planks or stone.
void Textured(Canvas& c, const std::function<void(Canvas&)>& shape, const Colouring& colour) {
  // The shape is painted alone, in opaque white, on a transparent mask of the canvas's size; only
  // the mask's alpha is read, as each pixel's anti-aliased cover.
  Canvas mask(c.Width(), c.Height());
  shape(mask);
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const float cover = mask.At(x, y).a;
      // Untouched pixels are skipped, so `colour` is asked only inside the shape, at each pixel's
      // centre.
      if (cover > 0) c.Blend(x, y, colour(x + 0.5f, y + 0.5f), cover);
    }
  }
}

void TexturedPolygon(Canvas& c, const std::vector<Point>& points, const Colouring& colour) {
  Textured(
      c,
      [&](Canvas& m) {
        m.FillPolygon(points, Rgba{1, 1, 1, 1});
      },
      colour);
}

void TexturedRect(Canvas& c, float x0, float y0, float x1, float y1, const Colouring& colour) {
  Textured(
      c,
      [&](Canvas& m) {
        m.FillRect(x0, y0, x1, y1, Rgba{1, 1, 1, 1});
      },
      colour);
}

// Rough stone: the base colour with a blotchy grain, lighter towards the upper left.
Colouring Stone(const Rgba& base, std::uint32_t seed) {
  return [=](float x, float y) {
    // The light term falls linearly across the diagonal: 0.15 at the top left corner, 0.075 at the
    // centre (128, 128), nothing at the bottom right.
    const float n = TileFbm(x / 24, y / 24, 16, 4, seed);
    const float light = 0.15f * (1 - (x + y) / (2 * kSize));
    return Shade(base, 0.72f + 0.5f * n + light);
  };
}

// Logs or planks `size` pixels wide, lying (horizontal) or standing, each rounded by light.
Colouring Wood(const Rgba& base, float size, bool horizontal, std::uint32_t seed) {
  return [=](float x, float y) {
    const float across = horizontal ? y : x, along = horizontal ? x : y;
    // `t` is the place across the current plank, from 0 at one seam to 1 at the next: with size 16
    // lying, y = 130 gives 130 / 16 = 8.125 and t = 0.125.
    const float t = across / size - std::floor(across / size);
    const float grain = TileNoise(along / 14, across / size, 64, seed);
    // The first tenth of each plank is darkened to 60 %, which draws the seam; sin(pi t) then
    // makes each plank brightest in its middle.
    const float edge = t < 0.1f ? 0.6f : 1.0f;
    return Shade(base, edge * (0.72f + 0.28f * std::sin(kPi * t) + 0.12f * grain));
  };
}

// `edge` cut into pieces of about `step` pixels.
std::vector<Point> Subdivided(const std::vector<Point>& edge, float step) {
  std::vector<Point> fine;
  for (std::size_t i = 0; i + 1 < edge.size(); ++i) {
    const Point a = edge[i], b = edge[i + 1];
    // Each segment gets at least one piece: one 12 pixels long with a step of 5 gives n = 2,
    // points at its start and half way.
    const int n = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / step));
    for (int k = 0; k < n; ++k) {
      const float t = static_cast<float>(k) / n;
      fine.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  // Each segment adds its start point only, so the last corner is added here once; `edge` must
  // hold at least one point.
  fine.push_back(edge.back());
  return fine;
}

// Snow lying on the upper edge `edge`: a band from just above it down to about `depth`
// below, hanging in uneven drifts, over a bluish shadow at its lower rim.
void SnowAlong(Canvas& c, const std::vector<Point>& edge, float depth, std::uint32_t seed) {
  const std::vector<Point> fine = Subdivided(edge, 5);
  // Two passes: first a band reaching 3 pixels lower in the shadow colour, then the snow over it,
  // so a rim of shadow shows only under the snow's lower edge.
  for (const float extra : {3.0f, 0.0f}) {
    std::vector<Point> band;
    // The band's top runs 2.5 pixels above the edge, so the snow covers the edge's anti-aliased
    // line.
    for (const Point& p : fine) band.push_back({p.x, p.y - 2.5f});
    // The lower rim is added in reverse order, so the band closes into one polygon: top from the
    // first point to the last, bottom back again.
    for (std::size_t i = fine.size(); i-- > 0;) {
      // The noise is taken by point index with the same seed in both passes, so the shadow follows
      // the snow's drifts exactly, only 3 pixels lower.
      const float n = TileNoise(static_cast<float>(i) * 0.45f, 0.5f, 64, seed);
      band.push_back({fine[i].x, fine[i].y + depth * (0.45f + 0.8f * n) + extra});
    }
    c.FillPolygon(band, extra > 0 ? kSnowShadow : kSnow);
  }
}

// A window lit from inside: a dark frame, warm glass brighter in the middle, a cross bar.
void LitWindow(Canvas& c, float x0, float y0, float x1, float y1) {
  // The frame is drawn first, 4 pixels wider than the glass on every side, and the bars cross the
  // middle 4 pixels thick.
  c.FillRect(x0 - 4, y0 - 4, x1 + 4, y1 + 4, Hex(0x2E1C10));
  c.FillRect(x0, y0, x1, y1, kLitWindow);
  c.FillEllipse((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) * 0.3f, (y1 - y0) * 0.3f, Hex(0xFFF0B0));
  c.FillRect((x0 + x1) / 2 - 2, y0, (x0 + x1) / 2 + 2, y1, Hex(0x2E1C10));
  c.FillRect(x0, (y0 + y1) / 2 - 2, x1, (y0 + y1) / 2 + 2, Hex(0x2E1C10));
}

// A point `along` the direction `angle` (radians, y up) from `from` and `across` to its left.
Point Toward(Point from, float angle, float along, float across) {
  // With y up and the screen's y down, the step along has screen y -sin(angle), and the left side
  // lies a quarter turn away: Toward({0, 0}, 0, 10, 5) gives {10, -5}, up on screen.
  const float dx = std::cos(angle), dy = -std::sin(angle);
  return {from.x + dx * along + dy * across, from.y + dy * along - dx * across};
}

// Painted back to front: log walls, log ends, gable, window, door, chimney, then the roof band,
// which covers the chimney's foot, and the snow last.
void Hut(Canvas& c) {
  TexturedRect(c, 36, 124, 220, 256, Wood(Hex(0x7A4A28), 16, true, 101));
  // The log ends start at 132, the middle of the first 16-pixel log from 124, and follow each log
  // down both corners.
  for (float y = 132; y < 256; y += 16) {
    for (float x : {34.0f, 222.0f}) {
      c.FillCircle(x, y, 8, Hex(0xC39160));
      c.Ring(x, y, 4, 1.5f, Hex(0x8A5E38));
    }
  }
  TexturedPolygon(c, {{40, 128}, {128, 62}, {216, 128}}, Wood(Hex(0x8E5A30), 12, false, 102));
  LitWindow(c, 146, 156, 194, 200);
  c.FillRect(62, 168, 108, 256, Hex(0x3C2414));
  c.FillRect(66, 172, 104, 256, Hex(0x5A3620));
  c.FillCircle(98, 214, 3, Hex(0xD9B25A));
  TexturedRect(c, 168, 44, 192, 100, Stone(Hex(0x6B6A70), 103));
  // The roof is a band 24 pixels thick: its outer edge peaks at y = 40, its inner at y = 64.
  c.FillPolygon({{10, 150}, {128, 40}, {246, 150}, {228, 152}, {128, 64}, {28, 152}},
                Hex(0x3A2618));
  // The snow edge lies 2 pixels outside the roof's outer edge, so it covers the roof's top.
  SnowAlong(c, {{8, 148}, {128, 38}, {248, 148}}, 16, 104);
  SnowAlong(c, {{166, 44}, {194, 44}}, 8, 105);
}

// The x of a tower leg at height y, the leg running from `bottom` at the ground to `top`
// at y = 48.
float LegX(float bottom, float top, float y) {
  // A straight line between the two ends: 208 is 256 - 48. LegX(52, 108, 152) = 52 + 56 * 104 /
  // 208 = 80.
  return bottom + (top - bottom) * (256 - y) / 208;
}

void SignalTower(Canvas& c) {
  const Rgba steel = Hex(0x2B333D), light = Hex(0x56606C);
  c.Line({52, 256}, {108, 48}, 11, steel);
  c.Line({204, 256}, {148, 48}, 11, steel);
  const float levels[] = {256, 212, 172, 136, 104, 76, 48};
  for (int i = 0; i + 1 < 7; ++i) {
    const float y0 = levels[i], y1 = levels[i + 1];
    const Point a{LegX(52, 108, y0), y0}, b{LegX(204, 148, y0), y0};
    const Point d{LegX(52, 108, y1), y1}, e{LegX(204, 148, y1), y1};
    c.Line(a, e, 5, steel);
    c.Line(b, d, 5, steel);
    c.Line(d, e, 6, steel);
    c.Line({d.x, y1 - 3}, {e.x, y1 - 3}, 3, kSnow);
  }
  // A lighter line along the left leg, lit from the upper left.
  c.Line({54, 250}, {108, 50}, 3, light);
  c.FillRect(88, 34, 168, 48, steel);
  SnowAlong(c, {{86, 34}, {170, 34}}, 6, 111);
  c.FillRect(114, 10, 142, 34, Hex(0x1E242C));
  c.Line({128, 10}, {128, 0}, 3, steel);
  // Wider circles with less alpha, then the solid lamp and a highlight up and to the left, give
  // the lamp its glow.
  c.FillCircle(128, 22, 26, Rgba{1, 0.25f, 0.1f, 0.18f});
  c.FillCircle(128, 22, 17, Rgba{1, 0.3f, 0.15f, 0.35f});
  c.FillCircle(128, 22, 10, Hex(0xFF2A14));
  c.FillCircle(125, 19, 4, Hex(0xFFC0A0));
}

// The arch of a stone bridge from (cx - outer, bottom) over to (cx + outer, bottom), the
// opening `inner` wide and `innerHeight` high, its rim roughened by noise.
std::vector<Point> ArchBand(float cx, float outer, float height, float inner, float innerHeight) {
  std::vector<Point> band;
  // The outer rim runs from the left end (angle pi) over to the right (angle 0), the inner one
  // back from right to left, so the two close into a band whose four ends stand on y = 256.
  const int steps = 36;
  for (int i = 0; i <= steps; ++i) {
    const float a = kPi * (1 - static_cast<float>(i) / steps);
    // Only the outer rim is roughened, by 0.06 times the noise less 0.5; the seed is fixed, so the
    // rim is the same each time.
    const float rough = 1 + 0.06f * (TileNoise(i * 0.7f, 0.3f, 64, 121) - 0.5f);
    band.push_back({cx + outer * std::cos(a) * rough, 256 - height * std::sin(a) * rough});
  }
  for (int i = 0; i <= steps; ++i) {
    const float a = kPi * static_cast<float>(i) / steps;
    band.push_back({cx + inner * std::cos(a), 256 - innerHeight * std::sin(a)});
  }
  return band;
}

void RockArch(Canvas& c) {
  // The outer rim reaches 124 pixels to each side and 236 up, the opening 64 to each side and 150
  // up.
  const std::vector<Point> band = ArchBand(128, 124, 236, 64, 150);
  TexturedPolygon(c, band, Stone(Hex(0x6C7078), 122));
  // Cracks between the blocks, and the shadowed inside of the opening.
  for (int i = 1; i < 8; ++i) {
    const float a = kPi * i / 8;
    c.Line({128 + 66 * std::cos(a), 256 - 152 * std::sin(a)},
           {128 + 120 * std::cos(a), 256 - 230 * std::sin(a)}, 2.5f, Hex(0x3A3D44));
  }
  // A crescent between the opening's rim and a smaller arc 10 pixels inside it, filled with
  // translucent dark: the shadowed reveal of the opening.
  std::vector<Point> inside;
  for (int i = 0; i <= 18; ++i) {
    const float a = kPi * static_cast<float>(i) / 18;
    inside.push_back({128 + 64 * std::cos(a), 256 - 150 * std::sin(a)});
  }
  for (int i = 18; i >= 0; --i) {
    const float a = kPi * static_cast<float>(i) / 18;
    inside.push_back({128 + 54 * std::cos(a), 256 - 140 * std::sin(a)});
  }
  c.FillPolygon(inside, Hex(0x3A3D44, 0.8f));
  std::vector<Point> top;
  // Points 6 to 30 of the 37 on the outer rim, from 150° to 30°, skip its steep feet, where snow
  // could not lie.
  for (std::size_t i = 6; i <= 30; ++i) top.push_back(band[i]);
  SnowAlong(c, top, 14, 123);
  c.FillEllipse(20, 246, 20, 12, Hex(0x5A5E66));
  c.FillEllipse(236, 248, 18, 10, Hex(0x5A5E66));
}

void IceFall(Canvas& c) {
  std::vector<Point> cliff{{6, 256},  {4, 90},   {24, 52},  {56, 44},  {86, 20},  {124, 30},
                           {158, 12}, {196, 36}, {230, 40}, {252, 84}, {250, 256}};
  TexturedPolygon(c, cliff, [](float x, float y) {
    // The noise is stretched across (x / 60 against y / 9), which gives level rock strata.
    const float strata = TileFbm(x / 60, y / 9, 16, 3, 131);
    return Shade(Hex(0x45404A), 0.7f + 0.6f * strata);
  });
  std::vector<Point> ice{{104, 26},  {150, 22}, {160, 90}, {190, 170},
                         {214, 256}, {40, 256}, {70, 170}, {96, 96}};
  TexturedPolygon(c, ice, [](float x, float y) {
    // The noise is stretched downwards (x / 7 against y / 90), which gives the ice falling
    // streaks.
    const float streak = TileFbm(x / 7, y / 90, 64, 3, 132);
    return Mix(Hex(0x5FA8D6), Hex(0xF0FAFF), std::clamp(0.2f + 0.9f * streak, 0.0f, 1.0f));
  });
  for (int i = 0; i < 9; ++i) {
    // Nine icicles 19 pixels apart, their tops staggered in three heights and their lengths in
    // two.
    const float x = 52 + i * 19.0f, top = 118 + 10 * (i % 3);
    c.FillPolygon({{x - 7, top}, {x + 7, top}, {x, top + 40 + 12 * (i % 2)}}, Hex(0xD8F0FF));
  }
  c.FillEllipse(128, 252, 110, 16, Hex(0xE8F4FF));
  // The cliff's first and last points, its two corners on the ground, are dropped, so snow lies
  // only on its upper outline.
  std::vector<Point> rim(cliff.begin() + 1, cliff.end() - 1);
  SnowAlong(c, rim, 12, 133);
}

// A bough of the bent pine: a flat mat of dark needles from the trunk out to the leeward
// side, arched on top, its underside a fringe of needle tufts, snow along its top.
void Bough(Canvas& c, Point root, float length, float thickness, std::uint32_t seed) {
  // The bough starts a little behind the root, 0.4 of its thickness, and ends `length` beyond it.
  const float start = root.x - thickness * 0.4f, span = root.x + length - start;
  std::vector<Point> upper, shape;
  for (int i = 0; i <= 10; ++i) {
    const float t = i / 10.0f;
    // The top runs over sin from 0.15 pi to pi, so it rises from the trunk, peaks a little before
    // the middle and sinks to the bough's tip.
    upper.push_back(
        {start + span * t, root.y - thickness * 0.5f * std::sin(kPi * (0.15f + 0.85f * t))});
  }
  shape = upper;
  // About one tuft every 13 pixels, at least 3: a span of 130 gives 10.
  const int tufts = std::max(3, static_cast<int>(span / 13));
  // Walked from the tip back to the trunk to close the polygon; each tuft adds a point 5 pixels
  // further and lower, then one half a tuft back and higher, which makes a sawtooth fringe.
  for (int k = tufts; k >= 0; --k) {
    const float t = static_cast<float>(k) / tufts;
    const float base = root.y + thickness * 0.4f * std::sin(kPi * (0.15f + 0.85f * t));
    shape.push_back({start + span * t + 5, base + thickness * 0.22f});
    shape.push_back({start + span * (t - 0.5f / tufts), base - thickness * 0.04f});
  }
  TexturedPolygon(c, shape, [=](float x, float y) {
    const float n = TileFbm(x / 8, y / 8, 32, 3, seed);
    // 1 at half a thickness above the root, 0 at half a thickness below, so the needles darken
    // towards the underside.
    const float top = std::clamp((root.y - y) / thickness + 0.5f, 0.0f, 1.0f);
    return Shade(Hex(0x1D4E33), 0.6f + 0.45f * n + 0.3f * top);
  });
  // The two end points of the top are left out, so the snow stops short of the trunk and the tip.
  SnowAlong(c, std::vector<Point>(upper.begin() + 1, upper.end() - 1), thickness * 0.12f, seed + 1);
}

void BentPine(Canvas& c) {
  const std::vector<Point> trunk{{64, 256}, {70, 206}, {86, 160}, {112, 118},
                                 {148, 86}, {188, 66}, {226, 56}};
  for (std::size_t i = 0; i + 1 < trunk.size(); ++i) {
    // The six segments narrow from 24 to 9 pixels going up; each gets a thinner, lighter line a
    // quarter of its width to the left, lit from the upper left.
    const float w = 24 - 3.0f * static_cast<float>(i);
    c.Line(trunk[i], trunk[i + 1], w, Hex(0x4E3220));
    c.Line({trunk[i].x - w * 0.25f, trunk[i].y}, {trunk[i + 1].x - w * 0.25f, trunk[i + 1].y},
           w * 0.3f, Hex(0x6E4A30));
  }
  c.Line({76, 186}, {40, 170}, 6, Hex(0x4E3220));  // a dead stub on the windward side
  // Boughs from the lowest up, each shorter, every one painted over the one below.
  Bough(c, {84, 176}, 150, 34, 141);
  Bough(c, {100, 136}, 140, 34, 143);
  Bough(c, {126, 104}, 122, 32, 145);
  Bough(c, {156, 78}, 96, 28, 147);
  Bough(c, {190, 60}, 62, 22, 149);
}

// A stone's outline: an ellipse with a lumpy rim and a flatter underside.
std::vector<Point> RoughEllipse(float cx, float cy, float rx, float ry, std::uint32_t seed) {
  std::vector<Point> rim;
  for (int i = 0; i < 32; ++i) {
    const float a = 2 * kPi * i / 32;
    const float r = 1 + 0.16f * (TileNoise(i * 0.5f, 0.5f, 16, seed) - 0.5f);
    // With y down, positive sines are the lower half, squeezed to 80 %, which flattens the stone's
    // underside.
    const float y = std::sin(a) > 0 ? std::sin(a) * 0.8f : std::sin(a);
    rim.push_back({cx + rx * r * std::cos(a), cy + ry * r * y});
  }
  return rim;
}

void Cairn(Canvas& c) {
  struct StoneShape {
    float cx, cy, rx, ry;
    unsigned colour;
  };
  // Stones from the bottom of the pile up, so each lies over the one beneath it.
  const StoneShape stones[] = {
      {128, 230, 108, 28, 0x5E5A52}, {116, 186, 84, 24, 0x6B6358}, {138, 146, 70, 22, 0x505864},
      {120, 110, 58, 20, 0x675E52},  {134, 76, 46, 18, 0x5A5F66},  {124, 46, 32, 15, 0x6E6457},
      {130, 24, 20, 11, 0x535760},
  };
  // One seed per stone, shared by its outline, its grain and its snow, and raised only after the
  // snow.
  std::uint32_t seed = 151;
  for (const StoneShape& s : stones) {
    Textured(
        c,
        [&](Canvas& m) {
          m.FillPolygon(RoughEllipse(s.cx, s.cy, s.rx, s.ry, seed), Rgba{1, 1, 1, 1});
        },
        [&](float x, float y) {
          // 0 down to the stone's centre line, 1 at its lowest point, so stones darken up to 35 %
          // at their undersides.
          const float lower = std::clamp((y - s.cy) / s.ry, 0.0f, 1.0f);
          return Shade(Stone(Hex(s.colour), seed)(x, y), 1 - 0.35f * lower);
        });
    std::vector<Point> top;
    // Angles from 150° to 30° on the stone's plain ellipse: its upper rim, without the steep ends.
    for (int i = 2; i <= 10; ++i) {
      const float a = kPi * (1 - i / 12.0f);
      top.push_back({s.cx + s.rx * std::cos(a), s.cy - s.ry * std::sin(a)});
    }
    SnowAlong(c, top, s.ry * 0.2f, seed++);
  }
  c.Line({130, 16}, {130, 0}, 3, Hex(0x3A2A1C));
  c.FillPolygon({{131, 1}, {154, 6}, {131, 12}}, Hex(0xE23A2A));
}

void Chapel(Canvas& c) {
  TexturedRect(c, 22, 140, 170, 256, Stone(Hex(0xD9B36E), 161));
  // Three arched windows, each a dark circle and rectangle with the lit glass 3 pixels inside
  // them.
  for (float x : {44.0f, 82.0f, 120.0f}) {
    c.FillCircle(x + 11, 174, 11, Hex(0x2E1C10));
    c.FillRect(x, 174, x + 22, 214, Hex(0x2E1C10));
    c.FillCircle(x + 11, 176, 8, kLitWindow);
    c.FillRect(x + 3, 176, x + 19, 211, kLitWindow);
  }
  c.FillPolygon({{10, 148}, {176, 148}, {164, 104}, {34, 104}}, Hex(0x8A2C22));
  // The snow runs along the roof's top and then down its right end.
  SnowAlong(c, {{34, 104}, {164, 104}, {172, 130}}, 16, 162);
  // The tower is painted after the nave's roof, so it stands in front of it.
  TexturedRect(c, 160, 64, 228, 256, Stone(Hex(0xCFA862), 163));
  c.FillCircle(194, 94, 16, Hex(0x1E1A1A));
  c.FillRect(178, 94, 210, 118, Hex(0x1E1A1A));
  c.FillEllipse(194, 104, 10, 12, Hex(0xD9A43A));
  c.FillCircle(194, 200, 18, Hex(0x4A2C18));
  c.FillRect(176, 200, 212, 256, Hex(0x4A2C18));
  c.FillPolygon({{152, 68}, {194, 22}, {236, 68}}, Hex(0x3A4050));
  SnowAlong(c, {{152, 66}, {194, 20}, {236, 66}}, 10, 164);
  c.FillRect(191, 0, 197, 24, Hex(0xE0B040));
  c.FillRect(184, 6, 204, 11, Hex(0xE0B040));
}

void Lookout(Canvas& c) {
  const Rgba beam = Hex(0x5A3820), dark = Hex(0x3A2414);
  c.Line({104, 256}, {108, 118}, 8, dark);
  c.Line({152, 256}, {148, 118}, 8, dark);
  c.Line({36, 256}, {66, 118}, 12, beam);
  c.Line({220, 256}, {190, 118}, 12, beam);
  // x on the outer beams at height y: 36 or 220 at the ground, 30 pixels further in at y = 118;
  // left(188) = 36 + 68 * 30 / 138, about 50.8.
  auto left = [](float y) { return Point{36 + (256 - y) * 30 / 138, y}; };
  auto right = [](float y) { return Point{220 - (256 - y) * 30 / 138, y}; };
  // Two bays of crossing braces, each 62 pixels high, and a level beam at y = 188 between them.
  for (const float y : {250.0f, 188.0f}) {
    c.Line(left(y), right(y - 62), 6, beam);
    c.Line(right(y), left(y - 62), 6, beam);
  }
  c.Line(left(188), right(188), 6, beam);
  c.Line({128, 256}, {136, 124}, 4, dark);
  c.Line({146, 256}, {152, 124}, 4, dark);
  // Ladder rungs every 14 pixels between the two inner rails, from 244 up to above 128.
  for (float y = 244; y > 128; y -= 14) c.Line({129, y}, {147, y}, 3, dark);
  c.FillRect(40, 112, 216, 124, dark);
  TexturedRect(c, 54, 62, 202, 112, Wood(Hex(0x8C5A30), 10, false, 171));
  c.FillRect(72, 74, 184, 96, Hex(0x1E140C));
  LitWindow(c, 112, 78, 144, 94);
  c.FillPolygon({{30, 70}, {128, 16}, {226, 70}, {214, 74}, {128, 32}, {42, 74}}, dark);
  TexturedPolygon(c, {{44, 72}, {128, 30}, {212, 72}}, Wood(Hex(0x4A3020), 9, false, 172));
  SnowAlong(c, {{28, 68}, {128, 14}, {228, 68}}, 14, 173);
  SnowAlong(c, {{38, 112}, {218, 112}}, 5, 174);
}

// One sail of the post mill: a stock from the hub and a lattice frame along it.
void Sail(Canvas& c, Point hub, float angle) {
  const Rgba frame = Hex(0x3A2A1C);
  // Every point comes from Toward, so the whole sail turns with `angle`; its cloth lies from 26 to
  // 110 along the stock and 2 to 28 to its left.
  const Point tip = Toward(hub, angle, 112, 0);
  const std::vector<Point> cloth{Toward(hub, angle, 26, 2), Toward(hub, angle, 110, 2),
                                 Toward(hub, angle, 110, 28), Toward(hub, angle, 26, 28)};
  c.FillPolygon(cloth, Hex(0xEFE2C4));
  // Eight cross bars, at 26, 38 and on up to 110.
  for (float r = 26; r <= 110; r += 12) {
    c.Line(Toward(hub, angle, r, 0), Toward(hub, angle, r, 28), 2.5f, frame);
  }
  c.Line(Toward(hub, angle, 26, 28), Toward(hub, angle, 110, 28), 3, frame);
  c.Line(Toward(hub, angle, 26, 15), Toward(hub, angle, 110, 15), 1.5f, frame);
  // The stock is drawn last, over the cloth and the frame.
  c.Line(hub, tip, 7, frame);
}

void Windmill(Canvas& c) {
  const Rgba beam = Hex(0x4A3220);
  c.FillRect(40, 244, 216, 256, beam);
  c.Line({56, 250}, {122, 196}, 8, beam);
  c.Line({200, 250}, {134, 196}, 8, beam);
  c.FillRect(120, 180, 136, 256, beam);
  c.Line({176, 200}, {236, 256}, 5, beam);
  c.Line({188, 196}, {248, 252}, 5, beam);
  for (float t = 0.15f; t < 1; t += 0.17f) {
    c.Line({176 + 60 * t, 200 + 56 * t}, {188 + 60 * t, 196 + 56 * t}, 3, beam);
  }
  TexturedRect(c, 84, 64, 172, 204, Wood(Hex(0x9A3C28), 11, false, 181));
  LitWindow(c, 138, 150, 158, 174);
  c.FillPolygon({{76, 70}, {92, 44}, {164, 44}, {180, 70}}, Hex(0x3A2A22));
  SnowAlong(c, {{76, 68}, {92, 42}, {164, 42}, {180, 68}}, 12, 182);
  const Point hub{128, 112};
  // Four sails a quarter turn apart, the first at 30° above the right-hand level; the hub is
  // painted after them, over their roots.
  for (int i = 0; i < 4; ++i) Sail(c, hub, kPi / 6 + i * kPi / 2);
  c.FillCircle(hub.x, hub.y, 10, Hex(0x2A1C12));
  c.FillCircle(hub.x - 2, hub.y - 2, 4, Hex(0x6A4A30));
}

void Lodge(Canvas& c) {
  TexturedRect(c, 18, 176, 238, 256, Stone(Hex(0x7A7670), 191));
  // Joints between stone courses every 16 pixels, from 196 down.
  for (float y = 196; y < 256; y += 16) c.Line({18, y}, {238, y}, 1.5f, Hex(0x4A4642));
  TexturedRect(c, 26, 100, 230, 176, Wood(Hex(0x9A5E30), 12, true, 192));
  TexturedPolygon(c, {{30, 104}, {128, 50}, {226, 104}}, Wood(Hex(0xA86A38), 10, false, 193));
  LitWindow(c, 112, 70, 144, 96);
  // Three upper windows, each with a shutter 10 pixels wide on either side.
  for (float x : {44.0f, 110.0f, 176.0f}) {
    c.FillRect(x - 10, 112, x, 146, Hex(0xB8322A));
    c.FillRect(x + 36, 112, x + 46, 146, Hex(0xB8322A));
    LitWindow(c, x + 4, 114, x + 32, 144);
  }
  LitWindow(c, 40, 196, 76, 228);
  LitWindow(c, 180, 196, 216, 228);
  c.FillRect(110, 192, 146, 256, Hex(0x4A2C18));
  const Rgba rail = Hex(0x5A3418);
  // The balcony rail is painted after the upper windows, over their lower part.
  c.FillRect(12, 166, 244, 176, rail);
  c.FillRect(12, 148, 244, 153, rail);
  for (float x = 16; x < 244; x += 12) c.FillRect(x, 152, x + 5, 166, rail);
  SnowAlong(c, {{12, 148}, {244, 148}}, 4, 194);
  // The roof band last, over the gable's edges, with its snow on top.
  c.FillPolygon({{0, 112}, {128, 36}, {256, 112}, {238, 118}, {128, 56}, {18, 118}}, Hex(0x3E2418));
  SnowAlong(c, {{0, 110}, {128, 34}, {256, 110}}, 18, 195);
}

// One carved figure of the pole: a round face of `skin` with white-ringed eyes.
void TotemFace(Canvas& c, float top, float bottom, const Rgba& skin, const Rgba& paint) {
  const float mid = (top + bottom) / 2;
  // The face spans the pole from 86 to 170; its bottom 8 pixels are darkened to 60 % as a shadowed
  // ledge.
  c.RoundRect(86, top, 170, bottom, 18, skin);
  c.FillRect(86, bottom - 8, 170, bottom, Shade(skin, 0.6f));
  for (float x : {108.0f, 148.0f}) {
    c.FillEllipse(x, mid - 6, 14, 10, Rgba{1, 1, 1, 1});
    c.FillEllipse(x, mid - 6, 7, 7, Hex(0x16161C));
  }
  c.FillRect(96, top + 4, 160, top + 10, paint);
}

void Totem(Canvas& c) {
  TexturedRect(c, 94, 60, 162, 256, Wood(Hex(0x7A4A2A), 14, false, 201));
  // The faces are stacked from the ground up, and the wings are drawn after the third, over the
  // pole.
  TotemFace(c, 196, 256, Hex(0x3E5468), Hex(0xF2C230));
  c.FillEllipse(128, 238, 16, 8, Hex(0x16161C));  // the seal's nose
  c.Line({96, 238}, {72, 232}, 2, Rgba{1, 1, 1, 1});
  c.Line({160, 238}, {184, 232}, 2, Rgba{1, 1, 1, 1});
  TotemFace(c, 136, 196, Hex(0x1C1C22), Hex(0xC62F24));
  c.FillEllipse(108, 172, 16, 12, Rgba{1, 1, 1, 1});
  c.FillEllipse(148, 172, 16, 12, Rgba{1, 1, 1, 1});
  c.FillPolygon({{114, 168}, {142, 168}, {128, 194}}, Hex(0xE8562A));  // the puffin's beak
  c.FillPolygon({{118, 168}, {138, 168}, {128, 178}}, Hex(0xF2C230));
  TotemFace(c, 78, 136, Hex(0x1F8C88), Hex(0xF2C230));
  c.FillRect(110, 118, 146, 126, Hex(0xC62F24));
  const Rgba wing = Hex(0x1C1C22), stripe = Hex(0xC62F24);
  c.FillPolygon({{96, 92}, {10, 40}, {22, 72}, {6, 78}, {30, 100}, {96, 112}}, wing);
  c.FillPolygon({{160, 92}, {246, 40}, {234, 72}, {250, 78}, {226, 100}, {160, 112}}, wing);
  c.FillPolygon({{94, 98}, {30, 64}, {36, 82}, {94, 106}}, stripe);
  c.FillPolygon({{162, 98}, {226, 64}, {220, 82}, {162, 106}}, stripe);
  SnowAlong(c, {{10, 40}, {96, 90}}, 7, 202);
  SnowAlong(c, {{160, 90}, {246, 40}}, 7, 203);
  c.FillEllipse(128, 52, 28, 30, Hex(0xEDEDED));  // the goose's head
  c.FillPolygon({{114, 56}, {142, 56}, {128, 84}}, Hex(0xE8902A));
  c.FillCircle(116, 44, 5, Hex(0x16161C));
  c.FillCircle(140, 44, 5, Hex(0x16161C));
  SnowAlong(c, {{104, 34}, {128, 22}, {152, 34}}, 6, 204);
}

// The outline of a herring `length` long whose head points along `angle` from `nose`: a
// slim body, widest a third of the way back, a narrow stalk and a forked tail.
std::vector<Point> HerringOutline(Point nose, float angle, float length, float width) {
  // The body is walked back from the nose for 80 % of `length`; half its width follows sin(pi
  // u^0.75), widest at u of about 0.4, a third of the way along, and never thinner than a tenth of
  // `width`, so nose and stalk keep some width.
  std::vector<Point> upper, lower;
  for (int i = 0; i <= 20; ++i) {
    const float u = static_cast<float>(i) / 20, along = u * length * 0.8f;
    const float half = std::max(width * 0.5f * std::sin(kPi * std::pow(u, 0.75f)), width * 0.1f);
    upper.push_back(Toward(nose, angle + kPi, along, half));
    lower.push_back(Toward(nose, angle + kPi, along, -half));
  }
  std::vector<Point> shape = upper;
  // The tail: a fork tip at each side at the full length, and a notch between them at 90 %.
  shape.push_back(Toward(nose, angle + kPi, length, width * 0.6f));
  shape.push_back(Toward(nose, angle + kPi, length * 0.9f, 0));
  shape.push_back(Toward(nose, angle + kPi, length, -width * 0.6f));
  // The lower side is added in reverse, so the outline runs down one side, round the tail and back
  // up the other.
  shape.insert(shape.end(), lower.rbegin(), lower.rend());
  return shape;
}

// The plinth, drawn over the tail set into it.
void Plinth(Canvas& c) {
  TexturedRect(c, 36, 226, 220, 256, Stone(Hex(0x5C5A58), 211));
  TexturedRect(c, 58, 168, 198, 226, Stone(Hex(0x74706A), 212));
  c.FillRect(48, 158, 208, 170, Hex(0x4A4846));
  c.RoundRect(96, 184, 160, 210, 4, Hex(0xB08A3A));
  SnowAlong(c, {{46, 158}, {210, 158}}, 8, 213);
  SnowAlong(c, {{34, 226}, {58, 226}}, 5, 214);
  SnowAlong(c, {{198, 226}, {222, 226}}, 5, 215);
}

void HerringStatue(Canvas& c) {
  // The herring leaps up to the right, its tail set into the plinth. Across
  // its body the back (negative across) is dark blue, the belly silver.
  const float angle = kPi * 0.3f, length = 184, width = 60;
  const Point nose{204, 10};
  auto at = [&](float along, float across) { return Toward(nose, angle + kPi, along, across); };
  // The fins are painted before the body, which covers their roots.
  c.FillPolygon({at(70, -28), at(96, -50), at(112, -24)}, Hex(0x1A2C3A));  // the back fin
  c.FillPolygon({at(74, -26), at(95, -44), at(106, -24)}, Hex(0x4A7898));
  // A larger dark outline, its nose 3 pixels further out, is painted first, so a dark rim shows
  // round the textured body.
  c.FillPolygon(HerringOutline(Toward(nose, angle, 3, 0), angle, length + 6, width + 8),
                Hex(0x1A2C3A));
  TexturedPolygon(c, HerringOutline(nose, angle, length, width), [&](float x, float y) {
    const float dx = std::cos(angle), dy = -std::sin(angle);
    // The pixel's distance from the body's axis, in half widths, with its sign taken against
    // `angle` itself, not the backwards direction that `at` uses.
    const float across = ((x - nose.x) * dy - (y - nose.y) * dx) / (width / 2);
    const float sheen = 0.05f * std::sin((x + y) * 0.35f);
    const Rgba back = Hex(0x2C5878), belly = Hex(0xE8EFF4);
    return Shade(Mix(back, belly, std::clamp(0.55f - across * 0.7f, 0.0f, 1.0f)), 1 + sheen);
  });
  c.Line(at(40, 8), at(140, 6), 4, Rgba{1, 1, 1, 0.85f});
  c.Line(at(36, -18), at(42, 0), 3, Hex(0x1A2C3A));
  c.Line(at(42, 0), at(38, 18), 3, Hex(0x1A2C3A));
  const Point eye = at(18, -6);
  c.FillCircle(eye.x, eye.y, 8, Rgba{1, 1, 1, 1});
  c.FillCircle(eye.x, eye.y, 4.5f, Hex(0x10202A));
  // The plinth is painted last, over the tail set into it.
  Plinth(c);
}

}  // namespace

void WriteLandmarks(const Tool& tool) {
  const struct {
    const char* name;
    void (*paint)(Canvas&);
  } landmarks[] = {{"hut", Hut},
                   {"signal_tower", SignalTower},
                   {"rock_arch", RockArch},
                   {"ice_fall", IceFall},
                   {"bent_pine", BentPine},
                   {"cairn", Cairn},
                   {"chapel", Chapel},
                   {"lookout", Lookout},
                   {"windmill", Windmill},
                   {"lodge", Lodge},
                   {"totem", Totem},
                   {"herring_statue", HerringStatue}};
  // Each landmark is painted on a fresh transparent canvas and saved under objects/ by its name.
  for (const auto& l : landmarks) {
    Canvas c(kSize, kSize);
    l.paint(c);
    tool.Save(c, std::string("objects/") + l.name + ".png");
  }
}
