/*
 * Moves and draws rings of snow curtains: grids of squares on circles around the body. Init builds
 * a level's curtains and randomises the shared oscillators; Update drifts each cell sideways by
 * its row's oscillator and the wind, lets it fall and wraps it in angle and height; AddQuads
 * gathers the visible cells for the caller to flush. All randomness comes from random_, so a fixed
 * seed repeats the curtains.
 */
#include "effects/snow_curtains.h"

#include <algorithm>
#include <cmath>

#include "render/texture.h"
#include "world/frustum.h"

namespace {

constexpr double kRate = 0.05;  // oscillator change per second

struct CurtainSpec {
  double radius, cellSize;
  int type;
};

constexpr CurtainSpec kLevelCurtains[3][3] = {
    {{60, 15, 1}, {50, 19, 1}, {40, 23, 1}},
    {{60, 22, 2}, {50, 25, 2}, {40, 30, 2}},
    {{60, 22, 3}, {50, 27, 2}, {40, 32, 2}},
};

void Place(SnowCurtain& c, const Vec3& body) {
  for (CurtainCell& cell : c.cells) {
    const Vec3 p = CurtainCellPosition(body, c.radius, cell.angle, cell.height);
    cell.x = p.x, cell.y = p.y, cell.z = p.z;
  }
}

// The value passes an end before turning, so it can overshoot it by one step of kRate·dt.
void MoveOscillator(CurtainOscillator& o, double dt) {
  if (o.rising) {
    o.value += kRate * dt;
    if (o.value > o.maximum) o.rising = false;
  } else {
    o.value -= kRate * dt;
    if (o.value < o.minimum) o.rising = true;
  }
}

}  // namespace

std::vector<CurtainSprite> FindCurtainSprites(const std::vector<std::uint8_t>& rgba, int width,
                                              int height) {
  return FindPictureParts(rgba, width, height, 128, true);
}

// ox is radius·sin(angle) and oz comes out as -radius·cos(angle) from -180 to 180: angle 0 gives
// offset (0, height, -radius), angle 90 gives (radius, height, 0).
Vec3 CurtainCellPosition(const Vec3& centre, double radius, double angle, double height) {
  const double ox = radius * std::sin(angle * DEG_TO_RAD);
  double oz = std::sqrt(std::max(radius * radius - ox * ox, 0.0));
  if (angle >= -90 && angle <= 90) oz = -oz;
  return centre + Vec3{ox, height, oz};
}

SnowCurtain MakeCurtain(int rows, double radius, double cellSize, double fallSpeed,
                        double startAngle, double bottom, int type) {
  SnowCurtain c;
  c.rows = std::clamp(rows, 1, SnowCurtain::kMaxRows);
  c.radius = radius, c.cellSize = cellSize, c.fallSpeed = fallSpeed;
  c.startAngle = startAngle, c.bottom = bottom;
  // With PI_APPROX near pi, radius 60 and cell 15 give atan(0.125)·360/pi ≈ 14.25 degrees per
  // column.
  c.angleStep = std::atan(cellSize / 2 / radius) * 360 / PI_APPROX;
  // startAngle -100 and step 14.25 give int(200/14.25)+1 = 15 columns, ending at -100+14·14.25 =
  // 99.5 degrees; capped at kMaxColumns.
  c.columns = std::min(static_cast<int>(-2 * startAngle / c.angleStep) + 1,
                       static_cast<int>(SnowCurtain::kMaxColumns));
  c.endAngle = startAngle + (c.columns - 1) * c.angleStep;
  c.texture = 40 + std::clamp(type, 1, 3);
  c.cells.resize(static_cast<std::size_t>(c.columns * c.rows));
  for (int i = 0; i < c.columns; ++i) {
    for (int j = 0; j < c.rows; ++j) {
      CurtainCell& cell = c.Cell(i, j);
      cell.angle = static_cast<float>(startAngle + i * c.angleStep);
      cell.height = static_cast<float>(bottom + j * cellSize);
    }
  }
  return c;
}

void SnowCurtains::Init(int level, const Vec3& body) {
  curtains_.clear();
  for (CurtainOscillator& o : oscillators_) {
    // With a fraction of 0 to 1, minimum lies from -0.15 to about -0.05 and maximum from 0.05 to
    // about 0.15.
    o.minimum = random_.Fraction() * 0.09999999999999999 - 0.15;
    o.maximum = random_.Fraction() * 0.09999999999999999 + 0.05;
    o.value = (o.minimum + o.maximum) / 2;
    o.rising = true;
  }
  // Any other level leaves no curtains, and Update and AddQuads then do nothing.
  if (level < 1 || level > 3) return;
  for (const CurtainSpec& s : kLevelCurtains[level - 1]) {
    SnowCurtain& c =
        curtains_.emplace_back(MakeCurtain(3, s.radius, s.cellSize, 3, -100, -10, s.type));
    for (int j = 0; j < c.rows; ++j) c.rowOscillator[j] = random_.Next() % kOscillators;
  }
  for (SnowCurtain& c : curtains_) {
    Place(c, body);
    const CTexture* picture = GetCommonTexture(c.texture);
    c.sprites = picture != nullptr
                    ? FindCurtainSprites(picture->pixels, picture->width, picture->height)
                    : std::vector<CurtainSprite>(1);
  }
}

void SnowCurtains::Update(double dt, const Vec3& body, double windX) {
  if (curtains_.empty()) return;
  for (CurtainOscillator& o : oscillators_) MoveOscillator(o, dt);
  for (SnowCurtain& c : curtains_) {
    for (int i = 0; i < c.columns; ++i) {
      for (int j = 0; j < c.rows; ++j) {
        CurtainCell& cell = c.Cell(i, j);
        double angle = cell.angle;
        // With an oscillator value of 0.1 and no wind a cell drifts 1.5 degrees per second.
        angle += dt * 15 * oscillators_[c.rowOscillator[j]].value;
        angle += dt * windX * 0.35;
        // A cell a step past either end jumps to the other, so columns circulate round the arc.
        if (angle > c.endAngle + c.angleStep) angle = c.startAngle;
        if (angle < c.startAngle - c.angleStep) angle = c.endAngle;
        cell.angle = static_cast<float>(angle);
        cell.height -= static_cast<float>(dt * c.fallSpeed);
        const Vec3 p = CurtainCellPosition(body, c.radius, cell.angle, cell.height);
        cell.x = p.x, cell.y = p.y, cell.z = p.z;
        // Lifted by the curtain's whole height: 3 rows of 15 give 45.
        if (cell.height < c.bottom - c.cellSize)
          cell.height += static_cast<float>(c.rows * c.cellSize);
      }
    }
  }
}

namespace {

bool CellOutOfView(const CurtainCell& cell, double half) {
  // Without a valid frustum no cell is culled.
  if (!CurrentFrustum().valid) return false;
  const Vec3 centre{cell.x, cell.y, cell.z};
  const Vec3 reach{half, half, half};
  return ClipBoxToFrustum(centre - reach, centre + reach) == OutsideFrustum;
}

}  // namespace

void AddCurtainQuads(gfx::QuadBatch& batch, const SnowCurtain& c, unsigned texture,
                     const std::vector<CurtainSprite>& sprites, const gfx::Vec4f& color) {
  const double h = c.cellSize / 2;
  for (const CurtainCell& cell : c.cells) {
    if (CellOutOfView(cell, h)) continue;
    // The square turned by -angle about the vertical: (x, y, 0) -> (x cos a, y, x sin a);
    // texture coordinate (s, t) lies at x = (2s - 1) h, y = (1 - 2t) h.
    const double a = cell.angle * DEG_TO_RAD;
    const double cosA = std::cos(a), sinA = std::sin(a);
    auto corner = [&](float s, float t) {
      // Before the turn, corner (0, 1) is (-h, -h) and (1, 0) is (h, h); the normal stays (0, 0,
      // 1).
      const double cx = (2 * s - 1) * h, cy = (1 - 2 * t) * h;
      return gfx::Vertex{{static_cast<float>(cell.x + cx * cosA), static_cast<float>(cell.y + cy),
                          static_cast<float>(cell.z + cx * sinA)},
                         {0, 0, 1},
                         {s, t},
                         {color[0], color[1], color[2], color[3]}};
    };
    for (const CurtainSprite& p : sprites) {
      batch.Add(texture, corner(p.s0, p.t1), corner(p.s1, p.t1), corner(p.s1, p.t0),
                corner(p.s0, p.t0));
    }
  }
}

// A curtain whose picture is missing or has id 0 adds nothing.
void SnowCurtains::AddQuads(gfx::QuadBatch& batch, const gfx::Vec4f& color) const {
  for (const SnowCurtain& c : curtains_) {
    const CTexture* texture = GetCommonTexture(c.texture);
    if (texture != nullptr && texture->id != 0)
      AddCurtainQuads(batch, c, texture->id, c.sprites, color);
  }
}
