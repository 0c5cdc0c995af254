// Falling snow around the camera: three boxes of flakes (near, middle, far) that follow the
// camera. Flakes are never created or destroyed during a race: leaving a box they wrap to
// its other side.
#pragma once

#include <array>
#include <vector>

#include "effects/snow_spray.h"
#include "math/random_stream.h"
#include "math/vec_math.h"
#include "render/quad_batch.h"

struct Flake {
  double x = 0, y = 0, z = 0;  // world position, metres
  double fallSpeed = 0;        // metres per second, negative (down)
  double size = 0;             // side of the square, metres
  int variant = 0;
};

// The shape of one area, relative to the camera position P: x from P.x - width / 2, y from
// P.y + yOffset down by height, z from P.z - zOffset down the course by depth.
struct FlakeAreaShape {
  int count = 0;
  double width = 0, yOffset = 0, height = 0, zOffset = 0, depth = 0;
  double minSize = 0, maxSize = 0;
  double speed = 0;     // fall speed per metre of flake size
  bool rotate = false;  // the near flakes turn to face the camera
  // The largest a flake of the area's biggest size looks, in radians across at its depth
  // in front of the camera (its smallest size looks 0.55 of that); 0 leaves the sizes be.
  // Flakes passing close to the camera stay small flakes instead of snowballs.
  double maxAngle = 0;
};

struct FlakeBox {
  double left = 0, right = 0, bottom = 0, top = 0, front = 0, back = 0;
};
FlakeBox BoxAround(const FlakeAreaShape& shape, const Vec3& camera);

struct FlakeArea {
  FlakeAreaShape shape;
  FlakeBox box;
  std::vector<Flake> flakes;
};

// The three areas of snow level 1..3 (near, middle, far); none for any other level.
std::vector<FlakeAreaShape> FlakeShapes(int level);

// At most one wrap per frame, tested in this order: below, left, right, above, in front,
// behind. True when the flake moved.
bool WrapFlake(Flake& f, const FlakeBox& box, const FlakeAreaShape& shape);

// The angle in degrees about the vertical that turns a near flake to a camera looking
// along `viewDirection`; 0 for a camera looking straight up or down.
double FlakeFacingAngle(const Vec3& viewDirection);

// The side in metres of flake `f` of `shape` drawn at `depth` metres in front of the camera.
double DrawnFlakeSize(const Flake& f, const FlakeAreaShape& shape, double depth);

class SnowFlakes {
 public:
  // Builds the areas of `level` around the camera and remembers the camera position.
  void Init(int level, const Vec3& camera);
  // Starts the flakes' own stream of random numbers again (they draw from no other).
  void Seed(unsigned seed) { random_.Seed(seed); }
  // Drifts the flakes with the wind and the camera's movement since the last update
  // (vertical movement left out while `ignoreClimb`, as during the intro), then wraps them.
  void Update(double dt, const Vec3& camera, const Vec3& wind, bool ignoreClimb);
  // The flakes between the left and right planes of the current view frustum, each the
  // part of its square that `shapes` gives for its variant. With the camera position, a
  // flake is drawn no larger than its area's `maxAngle` allows at its depth along
  // `viewDirection`, and a flake within 5 cm of the camera's plane, or behind it, not at all.
  void AddQuads(gfx::QuadBatch& batch, unsigned texture, const Vec3& viewDirection,
                const gfx::Vec4f& color, const ParticleShapes& shapes,
                const Vec3* camera = nullptr) const;

  const std::vector<FlakeArea>& Areas() const { return areas_; }
  std::vector<FlakeArea>& Areas() { return areas_; }

 private:
  std::vector<FlakeArea> areas_;
  Vec3 lastCamera_;
  RandomStream random_;
};
