/*
 * Holds the single shared view frustum and classifies axis-aligned boxes against its six planes.
 */
#include "world/frustum.h"

namespace {

ViewFrustum frustum;

}  // namespace

ViewFrustum& CurrentFrustum() {
  return frustum;
}

FrustumClip ClipBoxToFrustum(const Vec3& min, const Vec3& max) {
  bool intersects = false;
  for (const Plane& p : frustum.planes) {
    const Vec3& n = p.normal;
    // nearCorner has the box's smallest signed distance to the plane and farCorner the largest; if
    // even nearCorner is outside, the whole box is, and an outside farCorner means the plane cuts
    // the box.
    Vec3 nearCorner{n.x > 0 ? min.x : max.x, n.y > 0 ? min.y : max.y, n.z > 0 ? min.z : max.z};
    Vec3 farCorner{n.x > 0 ? max.x : min.x, n.y > 0 ? max.y : min.y, n.z > 0 ? max.z : min.z};
    if (p.Distance(nearCorner) > 0) return OutsideFrustum;
    if (p.Distance(farCorner) > 0) intersects = true;
  }
  return intersects ? IntersectsFrustum : InsideFrustum;
}
