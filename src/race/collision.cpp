/*
 * Tests the rider's character model against nearby trees, reacts to hits and collects items within
 * reach. CheckTreeCollision remembers its last tested point in a CollisionCache and reuses that
 * answer for points close to it. Otherwise, for each tree within reach across the ground, it
 * places that object type's polyhedron in the world and walks the model's nodes, bringing the
 * shape into each node's frame so that its sphere becomes the unit sphere. TreeCollisionResponse
 * builds on that test to bend and slow the velocity. CollisionCache::Forget belongs at a race's
 * start, so the working vectors are reserved before any test.
 */
#include "race/collision.h"

#include <algorithm>
#include <cmath>

#include "world/course.h"

namespace {

// The unit-size shape scaled to the tree and moved to its place, into `out`.
void Place(const Polyhedron& shape, const TreeEntry& tree, std::vector<Vec3>& out) {
  // x and z both take the diameter, so the shape keeps its round cross-section while y takes the
  // height.
  Mat4 m = Mat4::Scaling(tree.diam, tree.height, tree.diam) *
           Mat4::Translation(tree.pos.x, tree.pos.y, tree.pos.z);
  out.clear();
  for (const auto& v : shape.vertices) out.push_back(TransformPoint(m, v));
}

// Depth-first over the node and its subtree: m builds the node-to-world matrix, inverse the
// world-to-node one. A hidden node is not tested but its children still are, and the first
// touching polygon ends the whole walk.
bool NodeHits(const ModelNode& node, const Mat4& parent, const Mat4& parentInverse,
              const std::vector<Vec3>& vertices, const Polyhedron& shape,
              std::vector<Vec3>& local) {
  Mat4 m = node.transform * parent;
  // The inverses multiply in the reverse order of the forward product, so inverse stays the
  // inverse of m at every depth.
  Mat4 inverse = parentInverse * node.inverse;
  if (node.visible) {
    local.clear();
    for (const auto& v : vertices) local.push_back(TransformPoint(inverse, v));
    for (const auto& polygon : shape.polygons) {
      if (PolygonHitsUnitSphere(local, polygon)) return true;
    }
  }
  for (const ModelNode* child = node.firstChild; child != nullptr; child = child->nextSibling) {
    if (NodeHits(*child, m, inverse, vertices, shape, local)) return true;
  }
  return false;
}

// `vertices` are the shape's, placed in the world; `local` is working space.
bool ModelHits(const CCharacterModel& model, const std::vector<Vec3>& vertices,
               const Polyhedron& shape, std::vector<Vec3>& local) {
  // A model without a root never hits anything.
  const ModelNode* root = model.Root();
  return root != nullptr &&
         NodeHits(*root, Mat4::Identity(), Mat4::Identity(), vertices, shape, local);
}

}  // namespace

void CollisionCache::Forget() {
  // -999 lies far from any course point, so the next test always runs instead of reusing this
  // empty answer.
  lastTested = lastHit = {-999, -999, -999};
  lastResult = false;
  std::size_t largest = 0;
  for (const auto& type : ObjectTypes())
    largest = std::max(largest, type.polyhedron.vertices.size());
  placed.reserve(largest);
  local.reserve(largest);
}

bool CheckTreeCollision(CollisionCache& cache, const RacerBody& body, CCharacterModel& model,
                        const Vec3& p, Vec3& objectPosition, bool* newHit) {
  if (newHit != nullptr) *newHit = false;
  Vec3 d = p - cache.lastTested;
  // Dot(d, d) is a squared distance, so the reuse radius is about 0.316 m. A remembered hit never
  // counts while the body is airborne, and newHit stays false.
  if (Dot(d, d) < 0.1) {
    objectPosition = cache.lastHit;
    return cache.lastResult && !body.airborne;
  }
  bool hit = false;
  const auto& types = ObjectTypes();
  for (const auto& tree : g_course.trees) {
    // Reach is compared across x and z only. For example, a tree of diameter 2 has reach 1.6 m, so
    // a tree centre 2 m away skips the shape test.
    double dx = tree.pos.x - p.x, dz = tree.pos.z - p.z, reach = tree.diam * 0.5 + 0.6;
    if (dx * dx + dz * dz > reach * reach) continue;
    if (tree.type < 0 || tree.type >= static_cast<int>(types.size())) continue;
    const Polyhedron& shape = types[static_cast<std::size_t>(tree.type)].polyhedron;
    Place(shape, tree, cache.placed);
    // The model root is reset and moved to p, so the spheres stand at the tested point rather than
    // where the body last was.
    model.ClearNodeMatrix(0);
    model.NodeShift(0, p);
    if (ModelHits(model, cache.placed, shape, cache.local)) {
      hit = true;
      objectPosition = tree.pos;
      cache.lastHit = tree.pos;
      if (newHit != nullptr) *newHit = true;
      // The first tree hit wins. lastHit changes only on a hit; a miss clears lastResult instead.
      break;
    }
  }
  cache.lastTested = p;
  cache.lastResult = hit;
  return hit;
}

bool TreeCollisionResponse(CollisionCache& cache, const RacerBody& body, CCharacterModel& model,
                           const Vec3& p, Vec3& v) {
  Vec3 object;
  bool newHit = false;
  if (!CheckTreeCollision(cache, body, model, p, object, &newHit)) return false;
  Vec3 n = Normalized({p.x - object.x, 0, p.z - object.z});
  double speed = v.Length();
  Vec3 d = Normalized(v);
  double approach = Dot(d, n);
  // approach < 0 means the motion heads into the tree. On the ground the factor 1.5 turns the
  // inward part outward; in the air 0.5 only halves it. Example: d (-1,0,0), n (1,0,0) on the
  // ground gives (0.5,0,0), which normalises to (1,0,0).
  if (approach < 0) d = Normalized(d - n * (approach * (body.airborne ? 0.5 : 1.5)));
  // Every reported contact cuts speed to 80%, never below min_speed, including a remembered one.
  // Only a new hit returns true, so the caller logs one event per tree.
  v = d * std::max(0.8 * speed, body.min_speed);
  return newHit;
}

int CollectItems(const Vec3& p) {
  int taken = 0;
  for (auto& item : g_course.items) {
    // Only items waiting to be taken count: not those taken already, nor the markers and
    // landmarks, which are never collectable.
    if (item.active != kItemCollectable) continue;
    double r = item.diam * 0.5 + 0.7;
    Vec3 d = item.pos - p;
    // The boundary is inclusive. Marking the item collected keeps it from being counted on a later
    // step.
    if (r * r < Dot(d, d)) continue;
    ++taken;
    item.active = kItemCollected;
  }
  return taken;
}

// The polyhedron's own vertices are used as they are, and the working space is allocated on every
// call.
bool ModelHitsPolyhedron(const CCharacterModel& model, const Polyhedron& poly) {
  std::vector<Vec3> local;
  return ModelHits(model, poly.vertices, poly, local);
}

// The vertices must already be in the sphere's frame, with the unit sphere at the origin. The
// normal comes from the first and last edges out of v0.
bool PolygonHitsUnitSphere(const std::vector<Vec3>& v, const std::vector<int>& polygon) {
  if (polygon.size() < 3) return false;
  const Vec3& v0 = v[static_cast<std::size_t>(polygon[0])];
  Vec3 n = Cross(v[static_cast<std::size_t>(polygon[1])] - v0,
                 v[static_cast<std::size_t>(polygon.back())] - v0);
  n.Normalize();
  if (Dot(n, n) < 1e-13) return false;  // degenerate: all points on a line
  double planeDistance = Dot(n, v0);
  if (std::fabs(planeDistance) > 1) return false;
  for (std::size_t j = 0; j < polygon.size(); ++j) {
    const Vec3& a = v[static_cast<std::size_t>(polygon[j])];
    const Vec3& b = v[static_cast<std::size_t>(polygon[(j + 1) % polygon.size()])];
    Vec3 e = b - a;
    double len = e.Length();
    Vec3 unit = e * (1 / len);
    // t is where the origin projects onto the edge, measured from a. The clamp to the ends gives
    // the edge point nearest the origin.
    double t = -Dot(a, unit);
    Vec3 closest = t < 0 ? a : t > len ? b : a + unit * t;
    if (Dot(closest, closest) <= 1) return true;
  }
  // If no edge comes within reach, the sphere can still cut the face's inside. f is the origin's
  // foot on the plane, and it must lie inside every edge of a convex polygon wound with n.
  Vec3 f = n * planeDistance;
  for (std::size_t j = 0; j < polygon.size(); ++j) {
    const Vec3& a = v[static_cast<std::size_t>(polygon[j])];
    const Vec3& b = v[static_cast<std::size_t>(polygon[(j + 1) % polygon.size()])];
    if (Dot(Cross(n, b - a), f - a) < 0) return false;
  }
  return true;
}
