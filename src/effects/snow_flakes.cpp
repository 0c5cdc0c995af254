/*
 * Keeps three boxes of flakes around the camera and turns them into quads. FlakeShapes turns one
 * row of the level table into near, middle and far area shapes, and Init scatters each area's
 * flakes using the class's own random stream. Update rebuilds every box around the camera and
 * moves each flake by its fall, by the wind and by part of the camera's movement since
 * lastCamera_, then wraps it. AddQuads drops flakes outside the frustum's side planes and limits
 * their size by depth. Init must run before Update, because Update measures camera movement from
 * the position Init or the last Update stored.
 */
#include "effects/snow_flakes.h"

#include <algorithm>
#include <cmath>

#include "effects/snow_spray.h"
#include "world/frustum.h"

namespace {

struct LevelSizes {
  double nearMin, nearMax, middleMin, middleMax, farMin, farMax;
  int count;
  double middleHeight;
  double maxAngle;  // radians: some 2, 3 and 4 pixels in a window 600 pixels high
};

// Indexed by level - 1 in FlakeShapes, and every area of a level gets the row's count. For level 3
// that is 1000 flakes in each of the three areas, with far flakes from 0.18 to 0.35 m.
constexpr LevelSizes kLevels[3] = {
    {0.015, 0.03, 0.045, 0.07, 0.09, 0.18, 400, 8, 0.0035},
    {0.03, 0.045, 0.07, 0.1, 0.15, 0.22, 500, 8, 0.0045},
    {0.037, 0.05, 0.09, 0.15, 0.18, 0.35, 1000, 9, 0.006},
};

// Nearer than this to the camera's plane a flake is not drawn: it would fill the view.
constexpr double kNearestDepth = 0.05;

// Fall speed per metre of flake size: a 0.1 m flake falls at 0.5 m/s.
constexpr double kFlakeSpeed = 5;

}  // namespace

std::vector<FlakeAreaShape> FlakeShapes(int level) {
  if (level < 1 || level > 3) return {};
  const LevelSizes& s = kLevels[level - 1];
  // The fields are in FlakeAreaShape order. The near box is 5 m wide, with its top 4 m above the
  // camera and 4 m tall, and a zOffset of -2 puts its back 2 m behind the camera (+z) and its
  // front 2 m ahead. The middle box starts 2 m ahead and is 8 m deep; the far box runs from 10 to
  // 25 m ahead.
  return {
      {s.count, 5, 4, 4, -2, 4, s.nearMin, s.nearMax, kFlakeSpeed, true, s.maxAngle},
      {s.count, 12, 5, s.middleHeight, 2, 8, s.middleMin, s.middleMax, kFlakeSpeed, false,
       s.maxAngle},
      {s.count, 30, 6, 15, 10, 15, s.farMin, s.farMax, kFlakeSpeed, false, s.maxAngle},
  };
}

// For the near shape around (0, 0, 0) this gives left -2.5, right 2.5, top 4, bottom 0, back 2 and
// front -2.
FlakeBox BoxAround(const FlakeAreaShape& a, const Vec3& p) {
  FlakeBox b;
  b.left = p.x - a.width / 2;
  b.right = b.left + a.width;
  b.back = p.z - a.zOffset;
  b.front = b.back - a.depth;
  b.top = p.y + a.yOffset;
  b.bottom = b.top - a.height;
  return b;
}

// Moving by exactly one box extent keeps the flake's place in the pattern. A flake that is out on
// two axes, or more than one extent out, needs more calls, one each frame.
bool WrapFlake(Flake& f, const FlakeBox& b, const FlakeAreaShape& a) {
  if (f.y < b.bottom) {
    f.y += a.height;
  } else if (f.x < b.left) {
    f.x += a.width;
  } else if (f.x > b.right) {
    f.x -= a.width;
  } else if (f.y > b.top) {
    f.y -= a.height;
  } else if (f.z < b.front) {
    f.z += a.depth;
  } else if (f.z > b.back) {
    f.z -= a.depth;
  } else {
    return false;
  }
  return true;
}

double FlakeFacingAngle(const Vec3& d) {
  if (d.x == 0 && d.z == 0) return 0;
  // When d.z is 0 and d.x is not, x / 0 is an infinity, and atan of it gives ±90 degrees.
  return std::atan(d.x / d.z) * RAD_TO_DEG;
}

double DrawnFlakeSize(const Flake& f, const FlakeAreaShape& shape, double depth) {
  if (shape.maxAngle <= 0) return f.size;
  const double range = shape.maxSize - shape.minSize;
  // share places the flake within its area's size range, from 0 at minSize to 1 at maxSize; an
  // empty range counts as 1. Example: a near level-1 flake of 0.03 m (share 1) at depth 2 is
  // capped to 0.0035 * 1 * 2 = 0.007 m; at depth 10 the cap is 0.035, so it keeps its 0.03 m.
  const double share = range > 0 ? std::clamp((f.size - shape.minSize) / range, 0.0, 1.0) : 1;
  return std::min(f.size, shape.maxAngle * (0.55 + 0.45 * share) * std::max(depth, 0.0));
}

void SnowFlakes::Init(int level, const Vec3& camera) {
  // Clearing first means a second Init replaces the areas instead of adding to them.
  areas_.clear();
  lastCamera_ = camera;
  for (const FlakeAreaShape& shape : FlakeShapes(level)) {
    FlakeArea& area = areas_.emplace_back();
    area.shape = shape;
    area.box = BoxAround(shape, camera);
    const FlakeBox& b = area.box;
    area.flakes.resize(static_cast<std::size_t>(shape.count));
    for (Flake& f : area.flakes) {
      f.x = b.left + random_.Fraction() * (b.right - b.left);
      // Starts at the mirror height of the box and comes in through the wrapping, one box
      // height a frame.
      f.y = -(b.top + random_.Fraction() * (b.bottom - b.top));
      f.z = b.back - random_.Fraction() * (b.back - b.front);
      f.size = shape.minSize + random_.Fraction() * (shape.maxSize - shape.minSize);
      f.fallSpeed = -f.size * shape.speed;
      // Scaling by 3.999 rather than 4 keeps the truncated variant within 0..3 even for a fraction
      // of 1.
      f.variant = static_cast<int>(random_.Fraction() * 3.999);
    }
  }
}

void SnowFlakes::Update(double dt, const Vec3& camera, const Vec3& wind, bool ignoreClimb) {
  // Flakes are carried along by 80% of the camera's climb and 60% of its movement along z, but not
  // by its x movement; only the wind moves them in x.
  const double dy = ignoreClimb ? 0 : camera.y - lastCamera_.y;
  const double dz = camera.z - lastCamera_.z;
  for (FlakeArea& area : areas_) {
    area.box = BoxAround(area.shape, camera);
    for (Flake& f : area.flakes) {
      f.x += wind.x * 0.1 * dt;
      f.y += f.fallSpeed * dt + dy * 0.8 + wind.z * 0.1 * dt;
      f.z += dz * 0.6 + wind.z * 0.1 * dt;
      WrapFlake(f, area.box, area.shape);
    }
  }
  // Stored after the loop, so the next call's deltas cover just one frame.
  lastCamera_ = camera;
}

void SnowFlakes::AddQuads(gfx::QuadBatch& batch, unsigned texture, const Vec3& viewDirection,
                          const gfx::Vec4f& color, const ParticleShapes& shapes,
                          const Vec3* camera) const {
  const ViewFrustum& frustum = CurrentFrustum();
  // A positive distance from either side plane means the flake is outside; this test does not use
  // the near and far planes.
  const Plane& leftPlane = frustum.planes[2];
  const Plane& rightPlane = frustum.planes[3];
  // One facing angle, computed once per call, serves every rotated flake.
  const double a = FlakeFacingAngle(viewDirection) * DEG_TO_RAD;
  const double cosA = std::cos(a), sinA = std::sin(a);
  const Vec3 forward = Normalized(viewDirection);
  for (const FlakeArea& area : areas_) {
    // A flake's corner (cx, cy, 0) turned by a about the vertical: (cx cos a, cy, -cx sin a).
    const double c = area.shape.rotate ? cosA : 1, s = area.shape.rotate ? sinA : 0;
    for (const Flake& f : area.flakes) {
      if (leftPlane.Distance({f.x, f.y, f.z}) > 0 || rightPlane.Distance({f.x, f.y, f.z}) > 0) {
        continue;
      }
      double size = f.size;
      // Without a camera there is no depth test, and each flake keeps its stored size.
      if (camera != nullptr) {
        const double depth = Dot(Vec3{f.x, f.y, f.z} - *camera, forward);
        if (depth < kNearestDepth) continue;
        size = DrawnFlakeSize(f, area.shape, depth);
      }
      const ParticleShape& shape = shapes[static_cast<std::size_t>(f.variant & 3)];
      const Quadrant& q = shape.box;
      auto corner = [&](double cx, double cy, float u, float t) {
        return gfx::Vertex{{static_cast<float>(f.x + cx * c), static_cast<float>(f.y + cy),
                            static_cast<float>(f.z - cx * s)},
                           {0, 0, 1},
                           {u, t},
                           {color[0], color[1], color[2], color[3]}};
      };
      // The offsets run from 0 to size, so the flake's position is the square's bottom-left
      // corner, not its centre. shape's fractions shrink the quad to the part of the picture that
      // can show.
      const double x0 = size * shape.x0, x1 = size * shape.x1;
      const double y0 = size * shape.y0, y1 = size * shape.y1;
      // The corners go bottom-left, bottom-right, top-right, top-left, with the t values taken
      // from the variant's quadrant.
      batch.Add(texture, corner(x0, y0, q.s0, q.tBottom), corner(x1, y0, q.s1, q.tBottom),
                corner(x1, y1, q.s1, q.tTop), corner(x0, y1, q.s0, q.tTop));
    }
  }
}
