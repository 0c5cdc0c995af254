// The adaptive quadtree of the terrain, after the published continuous level-of-detail
// method for height fields with enabled edge vertices and sub-squares. Children are in
// quadrant order NE, NW, SW, SE; edges and their vertices in the order E, N, W, S.
#include "world/terrain_tree.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "world/course.h"
#include "world/frustum.h"

namespace {

// StaticCullAux flattens an edge when its error is below size / 25; for a level-0 square of size 2
// that is 0.08.
constexpr float kStaticCullThreshold = 25;
constexpr double kNearField = 20;          // closer than this, errors count three times
constexpr double kBoundaryDistance = 100;  // type boundaries stay refined within this

}  // namespace

// Starts a node from its four corner heights alone: centre and edge midpoints are their averages,
// and AddHeights later adds the grid's heights onto these values.
QuadNode::QuadNode(const NodeCorners& c) {
  const float* k = c.corner;
  centre = (k[0] + k[1] + k[2] + k[3]) * 0.25f;
  edge[0] = (k[0] + k[3]) * 0.5f;
  edge[1] = (k[0] + k[1]) * 0.5f;
  edge[2] = (k[1] + k[2]) * 0.5f;
  edge[3] = (k[2] + k[3]) * 0.5f;
  for (int i = 0; i < 4; ++i)
    childError[i] = std::fabs(k[i] + centre - (edge[(i + 1) % 4] + edge[i])) * 0.25f;
  minY = *std::min_element(k, k + 4);
  maxY = *std::max_element(k, k + 4);
}

// Coordinates beyond the grid read the nearest border point, so squares reaching past the last row
// or column get border heights.
float TerrainTree::Height(int gx, int gz) const {
  gx = std::clamp(gx, 0, nx_ - 1);
  gz = std::clamp(gz, 0, ny_ - 1);
  return static_cast<float>(g_course.grid[static_cast<std::size_t>(gz) * nx_ + gx].elevation);
}

// Unlike Height there is no clamp, so callers must keep gx and gz inside the grid.
int TerrainTree::Terrain(int gx, int gz) const {
  return g_course.grid[static_cast<std::size_t>(gz) * nx_ + gx].terrain;
}

// The root spans 2 << rootLevel grid cells, starting from NodeCorners' default position and
// corners.
NodeCorners TerrainTree::RootCorners() const {
  NodeCorners c;
  c.node = root_.get();
  c.level = rootLevel_;
  return c;
}

// Builds a child's record from its parent's: the origin moves by half the parent's size, the
// corners come from the parent's corners, edge midpoints and centre, and parent points at cd, so q
// is valid only while cd is.
void TerrainTree::SetupCorners(NodeCorners& q, const NodeCorners& cd, int child) const {
  const QuadNode& n = *cd.node;
  const int half = 1 << cd.level;
  q.parent = &cd;
  q.node = n.children[child].get();
  q.level = cd.level - 1;
  q.childIndex = child;
  switch (child) {
    case 0:  // NE
      q.x = cd.x + half, q.z = cd.z;
      q.corner[0] = cd.corner[0], q.corner[1] = n.edge[1], q.corner[2] = n.centre,
      q.corner[3] = n.edge[0];
      break;
    case 1:  // NW
      q.x = cd.x, q.z = cd.z;
      q.corner[0] = n.edge[1], q.corner[1] = cd.corner[1], q.corner[2] = n.edge[2],
      q.corner[3] = n.centre;
      break;
    case 2:  // SW
      q.x = cd.x, q.z = cd.z + half;
      q.corner[0] = n.centre, q.corner[1] = n.edge[2], q.corner[2] = cd.corner[2],
      q.corner[3] = n.edge[3];
      break;
    default:  // SE
      q.x = cd.x + half, q.z = cd.z + half;
      q.corner[0] = n.edge[0], q.corner[1] = n.centre, q.corner[2] = n.edge[3],
      q.corner[3] = cd.corner[3];
      break;
  }
}

// Builds the root, creates the height-carrying squares, clears all enabling, computes errors,
// simplifies level by level from 0 upwards, and then runs 10 culled updates so the mesh settles
// around the starting camera.
void TerrainTree::Init(int nx, int ny, double sx, double sz, const Vec3& camera, int detail) {
  nx_ = nx;
  ny_ = ny;
  sx_ = sx;
  sz_ = sz;
  detail_ = static_cast<float>(detail);
  // The root's span 2 << rootLevel covers the larger grid side: e.g. 257 points give log2 8.0,
  // level 8, a span of 512 cells.
  rootLevel_ = static_cast<int>(std::floor(std::log2(std::max(nx, ny))));
  NodeCorners rc;
  rc.level = rootLevel_;
  root_ = std::make_unique<QuadNode>(rc);
  // Squares that come and go near the camera are made before the race starts.
  spare_.clear();
  made_ = 0;
  MakeSpares(kFirstSpares);
  AddHeights(RootCorners());
  ResetTree(*root_);
  // ResetTree leaves the root dirty, so its errors are computed here.
  if (root_->dirty) RecomputeErrors(RootCorners());
  // Going from level 0 upwards lets a square be dropped only after its children were, since
  // StaticCullAux removes childless squares only.
  for (int level = 0; level <= rootLevel_; ++level) StaticCull(RootCorners(), level);
  for (int i = 0; i < 10; ++i) Update(camera, true);
}

// Creates every square down to level 0 whose origin is inside the grid and adds the grid heights
// at its centre and edge midpoints; a square with any non-zero height or a dirty child is marked
// static together with its ancestors, so ResetTree keeps it.
void TerrainTree::AddHeights(const NodeCorners& cd) {
  // A square whose origin lies on or past the last row or column gets no children and no heights.
  if (cd.x >= nx_ - 1 || cd.z >= ny_ - 1) return;  // wholly beyond the grid
  QuadNode& n = *cd.node;
  const int half = 1 << cd.level;
  for (int i = 0; i < 4 && cd.level > 0; ++i) {
    NodeCorners q;
    SetupCorners(q, cd, i);
    if (!n.children[i]) {
      n.children[i] = std::make_unique<QuadNode>(q);
      // SetupCorners read the still empty child pointer, so q.node is set to the new square before
      // recursing.
      q.node = n.children[i].get();
    }
    AddHeights(q);
  }
  const float s[5] = {Height(cd.x + half, cd.z + half), Height(cd.x + 2 * half, cd.z + half),
                      Height(cd.x + half, cd.z), Height(cd.x, cd.z + half),
                      Height(cd.x + half, cd.z + 2 * half)};
  float* values[5] = {&n.centre, &n.edge[0], &n.edge[1], &n.edge[2], &n.edge[3]};
  for (int i = 0; i < 5; ++i) {
    // A zero height adds nothing and does not mark the square.
    if (s[i] != 0) {
      *values[i] += s[i];
      n.dirty = true;
    }
  }
  for (int i = 0; i < 4 && !n.dirty; ++i) n.dirty = n.children[i] && n.children[i]->dirty;
  if (n.dirty) SetStatic(cd);
}

// Stops at the first square that is already static, since its ancestors were marked together with
// it.
void TerrainTree::SetStatic(const NodeCorners& cd) {
  if (cd.node->isStatic) return;
  cd.node->isStatic = true;
  cd.node->dirty = true;
  if (cd.parent != nullptr) SetStatic(*cd.parent);
}

// Clears every vertex and child flag and the sub-enable counts, marks each square dirty, and
// returns non-static children to the spare pool; static ones stay with their heights.
void TerrainTree::ResetTree(QuadNode& n) {
  for (auto& child : n.children) {
    if (!child) continue;
    ResetTree(*child);
    if (!child->isStatic) Recycle(child);
  }
  n.enabled = 0;
  n.subEnabled[0] = n.subEnabled[1] = 0;
  n.dirty = true;
}

// Error from how mixed the types are over the square's grid points: 0.1 x s^2 times the share not
// held by the most common type, scaled by types / (types - 1) so that an even mix reaches 0.1 x
// s^2. E.g. level 0, s = 2, 9 points with 6 of one type: 0.4 x 3/9 = 0.133, doubled to 0.267 with
// 2 types.
float TerrainTree::TerrainMix(const NodeCorners& cd) const {
  const int s = 2 << cd.level;
  std::array<int, 256> counts{};  // per terrain type: a grid point's type is one byte
  int total = 0;
  for (int z = cd.z; z <= cd.z + s && z < ny_; ++z) {
    for (int x = cd.x; x <= cd.x + s && x < nx_; ++x) {
      ++counts[static_cast<std::size_t>(Terrain(x, z))];
      ++total;
    }
  }
  // total is 0 only when the square's origin is outside the grid.
  if (total == 0) return 0;
  const int most = *std::max_element(counts.begin(), counts.end());
  const int types = static_cast<int>(TerrainTypes().size());
  float j = 0.1f * s * s * (1 - static_cast<float>(most) / total);
  return types > 1 ? j * types / (types - 1) : j;
}

// At level 0, a vertex between grid points of different terrain types stays refined near
// the camera, and the neighbouring edge's error rises to at least 0.1 x s^2.
void TerrainTree::MarkTypeBoundaries(const NodeCorners& cd, QuadNode& n) const {
  const float g = 0.4f;                    // 0.1 x s^2 with s = 2
  const int sx = cd.x + 1, sz = cd.z + 2;  // the S vertex
  if (sx < nx_ - 1 && sz < ny_) {
    bool differs = Terrain(sx, sz) != Terrain(sx + 1, sz) ||
                   (sz > 0 && Terrain(sx, sz - 1) != Terrain(sx + 1, sz - 1));
    if (differs) n.boundaryS = true, n.errorE = std::max(n.errorE, g);
  }
  const int ex = cd.x + 2, ez = cd.z + 1;  // the E vertex
  if (ex < nx_ && ez < ny_ && ez > 0) {
    bool differs = Terrain(ex, ez) != Terrain(ex, ez - 1) ||
                   (ex < nx_ - 1 && Terrain(ex + 1, ez) != Terrain(ex + 1, ez - 1));
    if (differs) n.boundaryE = true, n.errorS = std::max(n.errorS, g);
  }
}

// Recomputes, bottom up through the existing children, the edge errors, the height bounds
// including the children's, and each child's error, clears dirty, and returns the square's largest
// error, which the parent stores as that child's childError.
float TerrainTree::RecomputeErrors(const NodeCorners& cd) {
  QuadNode& n = *cd.node;
  const float* k = cd.corner;
  // The centre is compared with the midpoint of one diagonal: odd children (NW, SE) use corners 1
  // and 3, even ones (NE, SW) corners 0 and 2.
  float centreError = (cd.childIndex & 1) ? std::fabs(n.centre - (k[1] + k[3]) * 0.5f)
                                          : std::fabs(n.centre - (k[0] + k[2]) * 0.5f);
  n.errorE = std::fabs(n.edge[0] - (k[0] + k[3]) * 0.5f);
  n.errorS = std::fabs(n.edge[3] - (k[2] + k[3]) * 0.5f);
  if (cd.level == 0) MarkTypeBoundaries(cd, n);
  n.minY = n.maxY = n.centre;
  for (int i = 0; i < 4; ++i) {
    n.minY = std::min({n.minY, k[i], n.edge[i]});
    n.maxY = std::max({n.maxY, k[i], n.edge[i]});
  }
  for (int i = 0; i < 4; ++i) {
    if (n.children[i]) {
      NodeCorners q;
      SetupCorners(q, cd, i);
      n.childError[i] = RecomputeErrors(q);
      n.minY = std::min(n.minY, n.children[i]->minY);
      n.maxY = std::max(n.maxY, n.children[i]->maxY);
    } else {
      // A quadrant without a child gets its planarity error, as in the constructor.
      n.childError[i] = std::fabs(k[i] + n.centre - (n.edge[(i + 1) % 4] + n.edge[i])) * 0.25f;
    }
  }
  // The type mix raises both edge errors and the returned error, so squares over type borders
  // refine further.
  const float mix = TerrainMix(cd);
  n.errorE = std::max(n.errorE, mix);
  n.errorS = std::max(n.errorS, mix);
  float largest = std::max({n.errorE, n.errorS, centreError, mix});
  for (float e : n.childError) largest = std::max(largest, e);
  n.dirty = false;
  return largest;
}

// Walks down to targetLevel, recomputing dirty errors on the way, and simplifies each square at
// that level.
void TerrainTree::StaticCull(const NodeCorners& cd, int targetLevel) {
  if (cd.node->dirty) RecomputeErrors(cd);
  if (cd.level > targetLevel) {
    for (int child : {1, 0, 2, 3}) {
      if (!cd.node->children[child]) continue;
      NodeCorners q;
      SetupCorners(q, cd, child);
      StaticCull(q, targetLevel);
    }
    return;
  }
  StaticCullAux(cd);
}

// Flattens the E and S edge vertices when their error is small and no detail on either side
// depends on them, then drops the square from its parent when it has no children, every edge lies
// on the line between its corners and its error is small for its diagonal.
void TerrainTree::StaticCullAux(const NodeCorners& cd) {
  QuadNode& n = *cd.node;
  float size = static_cast<float>(2 << cd.level);
  // The E edge borders this square's children 0 and 3 and the neighbour's 1 and 2; only with none
  // of them may it take the corners' mean, written to both sides so that the shared edge stays
  // closed.
  if (!n.children[0] && !n.children[3] && n.errorE * kStaticCullThreshold < size) {
    QuadNode* s = Neighbour(0, cd);
    if (s == nullptr || (!s->children[1] && !s->children[2])) {
      float y = (cd.corner[0] + cd.corner[3]) * 0.5f;
      n.edge[0] = y;
      n.errorE = 0;
      if (s != nullptr) s->edge[2] = y;
      n.dirty = true;
    }
  }
  if (!n.children[2] && !n.children[3] && n.errorS * kStaticCullThreshold < size) {
    QuadNode* s = Neighbour(3, cd);
    if (s == nullptr || (!s->children[0] && !s->children[1])) {
      float y = (cd.corner[2] + cd.corner[3]) * 0.5f;
      n.edge[3] = y;
      n.errorS = 0;
      if (s != nullptr) s->edge[1] = y;
      n.dirty = true;
    }
  }
  if (cd.parent == nullptr || n.children[0] || n.children[1] || n.children[2] || n.children[3])
    return;
  for (int i = 0; i < 4; ++i) {
    // Any edge more than 1e-5 off the straight line keeps the square.
    if (std::fabs(n.edge[i] - (cd.corner[i] + cd.corner[(i + 3) % 4]) * 0.5f) > 1e-5f) return;
  }
  QuadNode& parent = *cd.parent->node;
  // The limit is size x 1.414 / 25, about 0.113 for a level-0 square.
  if (parent.childError[cd.childIndex] * kStaticCullThreshold < size * 1.4142135f) {
    parent.childError[cd.childIndex] = 0;
    parent.children[cd.childIndex].reset();  // this node: nothing may touch it afterwards
  }
}

// Finds the same-level square across edge dir (0 E, 1 N, 2 W, 3 S): flipping bit 0 of the child
// index mirrors east and west, flipping both bits mirrors north and south. E.g. east of an NW
// child is its sibling NE, as (0 - 1) & 2 is 2, while east of an NE child lies in the parent's
// east neighbour. Returns null at the tree's edge or where that square does not exist.
QuadNode* TerrainTree::Neighbour(int dir, const NodeCorners& cd) const {
  if (cd.parent == nullptr) return nullptr;
  const int index = cd.childIndex ^ 1 ^ ((dir & 1) << 1);
  const bool sameParent = ((dir - cd.childIndex) & 2) != 0;
  QuadNode* p = sameParent ? cd.parent->node : Neighbour(dir, *cd.parent);
  return p != nullptr ? p->children[index].get() : nullptr;
}

void TerrainTree::EnableEdgeVertex(int index, bool incrementCount, const NodeCorners& cd) {
  QuadNode& n = *cd.node;
  // Enabling an already enabled vertex without counting changes nothing; with counting the count
  // still rises.
  if ((n.enabled & (1 << index)) && !incrementCount) return;
  n.enabled |= static_cast<std::uint8_t>(1 << index);
  // Counts are kept only for E and S vertices, in subEnabled[0] and [1], on whichever of the two
  // squares has that side as its E or S.
  if (incrementCount && (index == 0 || index == 3)) ++n.subEnabled[index & 1];
  // The same vertex seen from the neighbour across that edge: walk up to the common
  // ancestor, then down again, creating squares on the way so that no crack opens.
  const NodeCorners* p = &cd;
  // One mirrored child index for each level climbed towards the common ancestor.
  int path[32];
  int depth = 0;
  for (;;) {
    int ci = p->childIndex;
    if (p->parent == nullptr) return;  // the edge of the whole tree
    p = p->parent;
    const bool sameParent = ((index - ci) & 2) != 0;
    path[depth++] = ci ^ 1 ^ ((index & 1) << 1);
    if (sameParent) break;
  }
  // EnableDescendant enables and creates the squares on the path down from the common ancestor and
  // returns the neighbour, whose vertex on the opposite side (index ^ 2) is the same point and is
  // enabled too.
  QuadNode* s = EnableDescendant(*p->node, depth, path, *p);
  const int alias = index ^ 2;
  s->enabled |= static_cast<std::uint8_t>(1 << alias);
  if (incrementCount && (alias == 0 || alias == 3)) ++s->subEnabled[alias & 1];
}

// The path is read from its end, so the last level climbed is the first taken down; bits 0 to 3 of
// enabled are the E, N, W and S vertices, bits 4 to 7 the children.
QuadNode* TerrainTree::EnableDescendant(QuadNode& node, int count, const int path[],
                                        const NodeCorners& cd) {
  --count;
  const int child = path[count];
  if ((node.enabled & (16 << child)) == 0) EnableChild(child, cd);
  if (count == 0) return node.children[child].get();
  NodeCorners q;
  SetupCorners(q, cd, child);
  return EnableDescendant(*node.children[child], count, path, q);
}

// Also enables, with counting, the two edge vertices bounding the quadrant, index and index + 1
// (NE takes E and N), which may enable squares across those edges, then takes the child from the
// spare pool if it is missing.
void TerrainTree::EnableChild(int index, const NodeCorners& cd) {
  QuadNode& n = *cd.node;
  if (n.enabled & (16 << index)) return;
  n.enabled |= static_cast<std::uint8_t>(16 << index);
  EnableEdgeVertex(index, true, cd);
  EnableEdgeVertex((index + 1) & 3, true, cd);
  if (!n.children[index]) {
    NodeCorners q;
    SetupCorners(q, cd, index);
    n.children[index] = NewNode(q);
  }
}

// made_ counts every square ever created for the pool.
void TerrainTree::MakeSpares(std::size_t count) {
  made_ += count;
  spare_.reserve(made_);  // every square made fits: Recycle never grows the vector
  for (std::size_t i = 0; i < count; ++i) {
    spare_.push_back(std::make_unique<QuadNode>(NodeCorners{}));
  }
}

std::unique_ptr<QuadNode> TerrainTree::NewNode(const NodeCorners& q) {
  // Out of spares: as many again as were ever made, so that a course whose relief keeps
  // more squares near the camera pays in a few frames, not in every new square's.
  if (spare_.empty()) MakeSpares(made_);
  // The spare is then overwritten by a new QuadNode built from q, so nothing of its earlier use
  // survives.
  std::unique_ptr<QuadNode> node = std::move(spare_.back());
  spare_.pop_back();
  *node = QuadNode(q);
  return node;
}

// Returns a square and all its descendants to the pool, children first, static descendants
// included.
void TerrainTree::Recycle(std::unique_ptr<QuadNode>& node) {
  for (auto& child : node->children) {
    if (child) Recycle(child);
  }
  spare_.push_back(std::move(node));
}

// Undoes what EnableChild added: the S count is on this square for SW and SE (index & 2) or on the
// N neighbour, the E count on this square for NE and SE or on the W neighbour for NW and SW; a
// non-static child is then recycled.
void TerrainTree::NotifyChildDisable(const NodeCorners& cd, int index) {
  QuadNode& n = *cd.node;
  n.enabled &= static_cast<std::uint8_t>(~(16 << index));
  QuadNode* s = (index & 2) ? &n : Neighbour(1, cd);
  if (s != nullptr) --s->subEnabled[1];
  s = (index == 1 || index == 2) ? Neighbour(2, cd) : &n;
  if (s != nullptr) --s->subEnabled[0];
  if (!n.children[index]->isStatic) Recycle(n.children[index]);
}

// The distance is the largest of the x, z and height distances in world units; a vertex is enabled
// when it is under error x detail, tripled within 20 units, and boundary vertices pass within 100
// units anyway. E.g. error 0.4 at detail 10 allows 4 units, but 12 in the near field, so a vertex
// 10 units away passes.
bool TerrainTree::VertexTest(double gx, double y, double gz, float error, bool boundary) const {
  double d = std::max({std::fabs(gx - viewer_.x) * std::fabs(sx_), std::fabs(y - viewer_.y),
                       std::fabs(gz - viewer_.z) * std::fabs(sz_)});
  double e = d < kNearField ? error * 3.0 : error;
  return (boundary && d < kBoundaryDistance) || d < e * detail_;
}

// r is the box's distance from the viewer on its farthest axis, negative inside it; squares
// crossing the grid's last row or column always pass.
bool TerrainTree::BoxTest(int x, int z, int size, float minY, float maxY, float error) const {
  if ((x < nx_ - 1 && x + size >= nx_) || (z < ny_ - 1 && z + size >= ny_)) return true;
  const double half = size * 0.5;
  double dx = (std::fabs(x + half - viewer_.x) - half) * std::fabs(sx_);
  double dz = (std::fabs(z + half - viewer_.z) - half) * std::fabs(sz_);
  double dy = std::fabs((minY + maxY) * 0.5 - viewer_.y) - (maxY - minY) * 0.5;
  double r = std::max({dx, dy, dz});
  double e = r < kNearField ? error * 3.0 : error;
  return r < detail_ * e;
}

// Squares reaching the grid's last row or column count as intersecting, so their children are
// tested too; the others are tested as a world box from their grid span and height bounds, ordered
// per axis because the cell sizes may be negative.
int TerrainTree::Classify(const NodeCorners& cd, const QuadNode& n) const {
  const int s = 2 << cd.level;
  if (cd.x + s >= nx_ - 1 || cd.z + s >= ny_ - 1) return IntersectsFrustum;  // the grid's edge
  Vec3 a{cd.x * sx_, n.minY, cd.z * sz_}, b{(cd.x + s) * sx_, n.maxY, (cd.z + s) * sz_};
  return ClipBoxToFrustum({std::min(a.x, b.x), a.y, std::min(a.z, b.z)},
                          {std::max(a.x, b.x), b.y, std::max(a.z, b.z)});
}

// viewer_ is in grid units for x and z and in world units for height, as the tests expect.
void TerrainTree::Update(const Vec3& camera, bool cull) {
  if (!root_) return;
  viewer_ = {camera.x / sx_, camera.y, camera.z / sz_};
  UpdateAux(RootCorners(), 0, cull && CurrentFrustum().valid);
}

// Squares outside the frustum keep their state. The others enable the edge vertices and children
// that pass their tests, recurse into enabled children, and then disable vertices and the square
// itself whose tests fail, so disabling runs bottom up.
void TerrainTree::UpdateAux(const NodeCorners& cd, float centreError, bool cull) {
  QuadNode& n = *cd.node;
  if (cull) {
    int clip = Classify(cd, n);
    if (clip == OutsideFrustum) return;
    // Descendants of a square wholly inside need no more frustum tests.
    if (clip == InsideFrustum) cull = false;
  }
  if (n.dirty) RecomputeErrors(cd);
  const int half = 1 << cd.level, whole = half << 1;
  if (!(n.enabled & 1) && VertexTest(cd.x + whole, n.edge[0], cd.z + half, n.errorE, n.boundaryE)) {
    EnableEdgeVertex(0, false, cd);
  }
  if (!(n.enabled & 8) && VertexTest(cd.x + half, n.edge[3], cd.z + whole, n.errorS, n.boundaryS)) {
    EnableEdgeVertex(3, false, cd);
  }
  if (cd.level > 0) {
    const int origin[4][2] = {{half, 0}, {0, 0}, {0, half}, {half, half}};
    for (int child : {1, 0, 2, 3}) {
      if (!(n.enabled & (16 << child)) && BoxTest(cd.x + origin[child][0], cd.z + origin[child][1],
                                                  half, n.minY, n.maxY, n.childError[child])) {
        EnableChild(child, cd);
      }
    }
    for (int child : {1, 0, 2, 3}) {
      if (!(n.enabled & (16 << child))) continue;
      NodeCorners q;
      SetupCorners(q, cd, child);
      UpdateAux(q, n.childError[child], cull);
    }
  }
  // An E vertex stays while any count still needs it; disabling it also clears the neighbour's W
  // bit, as does the S vertex with the N bit below.
  if ((n.enabled & 1) && n.subEnabled[0] == 0 &&
      !VertexTest(cd.x + whole, n.edge[0], cd.z + half, n.errorE, n.boundaryE)) {
    n.enabled &= static_cast<std::uint8_t>(~1);
    if (QuadNode* s = Neighbour(0, cd)) s->enabled &= static_cast<std::uint8_t>(~4);
  }
  if ((n.enabled & 8) && n.subEnabled[1] == 0 &&
      !VertexTest(cd.x + half, n.edge[3], cd.z + whole, n.errorS, n.boundaryS)) {
    n.enabled &= static_cast<std::uint8_t>(~8);
    if (QuadNode* s = Neighbour(3, cd)) s->enabled &= static_cast<std::uint8_t>(~2);
  }
  // A square with nothing enabled is given up when its box test fails; the root never is.
  if (n.enabled == 0 && cd.parent != nullptr &&
      !BoxTest(cd.x, cd.z, whole, n.minY, n.maxY, centreError)) {
    NotifyChildDisable(*cd.parent, cd.childIndex);  // may delete this node
  }
}

// Triangles hold grid point indices, row by row (z x nx + x).
void TerrainTree::CollectTriangles(std::vector<TerrainTriangle>& out, bool cull) const {
  out.clear();
  if (root_) Render(RootCorners(), out, cull && CurrentFrustum().valid);
}

void TerrainTree::Render(const NodeCorners& cd, std::vector<TerrainTriangle>& out,
                         bool cull) const {
  const QuadNode& n = *cd.node;
  if (cull) {
    int clip = Classify(cd, n);
    if (clip == OutsideFrustum) return;
    if (clip == InsideFrustum) cull = false;
  }
  if (cd.x >= nx_ - 1 || cd.z >= ny_ - 1) return;  // wholly beyond the grid
  // Quadrants without an enabled child are covered by this square's own fans.
  int freeQuadrants = 0;
  for (int i = 0; i < 4; ++i) {
    if (n.enabled & (16 << i)) {
      NodeCorners q;
      SetupCorners(q, cd, i);
      Render(q, out, cull);
    } else {
      freeQuadrants |= 1 << i;
    }
  }
  if (freeQuadrants != 0) EmitFans(cd, freeQuadrants, out);
}

// A fan around the centre: a side whose edge vertex is off gives one triangle from corner to
// corner; with the vertex on it splits into two, each drawn only when its quadrant is free.
void TerrainTree::EmitFans(const NodeCorners& cd, int free,
                           std::vector<TerrainTriangle>& out) const {
  const int h = 1 << cd.level, s = h << 1, x = cd.x, z = cd.z;
  // Centre 0, E 1, NE 2, N 3, NW 4, W 5, SW 6, S 7, SE 8.
  const int px[9] = {x + h, x + s, x + s, x + h, x, x, x, x + h, x + s};
  const int pz[9] = {z + h, z + h, z, z, z, z + h, z + s, z + s, z + s};
  // Points beyond the last column or row are read from it; the triangles that this folds
  // flat onto the border are dropped.
  int cx[9], cz[9];
  for (int i = 0; i < 9; ++i) cx[i] = std::min(px[i], nx_ - 1), cz[i] = std::min(pz[i], ny_ - 1);
  auto tri = [&](int a, int b) {
    // Twice the signed area in clamped grid points; 0 means two points folded onto the same border
    // point.
    long area = static_cast<long>(cx[a] - cx[0]) * (cz[b] - cz[0]) -
                static_cast<long>(cz[a] - cz[0]) * (cx[b] - cx[0]);
    if (area == 0) return;
    out.push_back({{static_cast<std::uint32_t>(cz[0] * nx_ + cx[0]),
                    static_cast<std::uint32_t>(cz[a] * nx_ + cx[a]),
                    static_cast<std::uint32_t>(cz[b] * nx_ + cx[b])}});
  };
  const std::uint8_t e = cd.node->enabled;
  if (!(e & 1)) {
    tri(2, 8);
  } else {
    if (free & 8) tri(1, 8);
    if (free & 1) tri(2, 1);
  }
  if (!(e & 2)) {
    tri(4, 2);
  } else {
    if (free & 1) tri(3, 2);
    if (free & 2) tri(4, 3);
  }
  if (!(e & 4)) {
    tri(6, 4);
  } else {
    if (free & 2) tri(5, 4);
    if (free & 4) tri(6, 5);
  }
  if (!(e & 8)) {
    tri(8, 6);
  } else {
    if (free & 4) tri(7, 6);
    if (free & 8) tri(8, 7);
  }
}
