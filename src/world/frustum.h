// The view frustum as six world-space planes; the camera sets it each frame and the
// terrain and object drawing skip what lies outside.
#pragma once

#include <array>

#include "math/vec_math.h"

enum FrustumClip { InsideFrustum = 0, IntersectsFrustum = 1, OutsideFrustum = 2 };

struct ViewFrustum {
  // near, far, left, right, top, bottom; a point p is outside a plane when
  // Dot(normal, p) + d > 0.
  std::array<Plane, 6> planes;
  bool valid = false;
};

ViewFrustum& CurrentFrustum();
FrustumClip ClipBoxToFrustum(const Vec3& min, const Vec3& max);
