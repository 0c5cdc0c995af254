// The terrain renderer: an adaptive quadtree over the elevation grid whose edge vertices
// and sub-squares are enabled near the camera, where the height changes and along the
// borders between terrain types, kept free of cracks, and drawn as triangle fans with one
// blended texture pass per terrain type.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "math/vec_math.h"

struct QuadNode;

// The corners of a node, built on the way down the tree.
struct NodeCorners {
  const NodeCorners* parent = nullptr;
  QuadNode* node = nullptr;
  int childIndex = 0;  // 0 NE, 1 NW, 2 SW, 3 SE
  int level = 0;
  int x = 0, z = 0;                // origin in grid units
  float corner[4] = {0, 0, 0, 0};  // heights of NE, NW, SW, SE
};

struct QuadNode {
  std::unique_ptr<QuadNode> children[4];
  float centre = 0;
  float edge[4] = {0, 0, 0, 0};  // E, N, W, S midpoints
  float errorE = 0, errorS = 0;
  float childError[4] = {0, 0, 0, 0};
  float minY = 0, maxY = 0;
  std::uint8_t enabled = 0;             // bits 0-3 vertices E N W S, bits 4-7 children NE NW SW SE
  std::uint8_t subEnabled[2] = {0, 0};  // E, S
  bool dirty = true;
  bool isStatic = false;
  bool boundaryE = false, boundaryS = false;

  explicit QuadNode(const NodeCorners& c);
};

// A triangle of the drawn mesh, as three grid positions (c + nx * r).
struct TerrainTriangle {
  std::uint32_t v[3];
};

class TerrainTree {
 public:
  // sx, sz: world size of a grid cell (sz is negative: the course runs down -z).
  void Init(int nx, int ny, double sx, double sz, const Vec3& camera, int detail);
  void Release() {
    root_.reset();
    spare_.clear();
  }
  bool Ready() const { return root_ != nullptr; }
  // Enables and disables vertices and squares for the camera, skipping what lies outside
  // the view frustum when `cull` is set.
  void Update(const Vec3& camera, bool cull = true);
  // The triangles of the current mesh (inside the frustum when `cull` is set).
  void CollectTriangles(std::vector<TerrainTriangle>& out, bool cull = true) const;
  int RootLevel() const { return rootLevel_; }

 private:
  NodeCorners RootCorners() const;
  void SetupCorners(NodeCorners& q, const NodeCorners& cd, int child) const;
  void AddHeights(const NodeCorners& cd);
  void SetStatic(const NodeCorners& cd);
  void ResetTree(QuadNode& node);
  float RecomputeErrors(const NodeCorners& cd);
  void MarkTypeBoundaries(const NodeCorners& cd, QuadNode& n) const;
  float TerrainMix(const NodeCorners& cd) const;
  void StaticCull(const NodeCorners& cd, int targetLevel);
  void StaticCullAux(const NodeCorners& cd);
  void UpdateAux(const NodeCorners& cd, float centreError, bool cull);
  void Render(const NodeCorners& cd, std::vector<TerrainTriangle>& out, bool cull) const;
  void EmitFans(const NodeCorners& cd, int freeQuadrants, std::vector<TerrainTriangle>& out) const;

  QuadNode* Neighbour(int dir, const NodeCorners& cd) const;
  void EnableEdgeVertex(int index, bool incrementCount, const NodeCorners& cd);
  QuadNode* EnableDescendant(QuadNode& node, int count, const int path[], const NodeCorners& cd);
  void EnableChild(int index, const NodeCorners& cd);
  void NotifyChildDisable(const NodeCorners& cd, int index);
  // Squares enabled near the camera come and go every frame: a disabled one (with its
  // children) is kept for the next one enabled instead of going back to the heap.
  std::unique_ptr<QuadNode> NewNode(const NodeCorners& q);
  void Recycle(std::unique_ptr<QuadNode>& node);
  void MakeSpares(std::size_t count);
  static constexpr std::size_t kFirstSpares = 4096;

  bool VertexTest(double gx, double y, double gz, float error, bool boundary) const;
  bool BoxTest(int x, int z, int size, float minY, float maxY, float error) const;
  float Height(int gx, int gz) const;
  int Terrain(int gx, int gz) const;
  int Classify(const NodeCorners& cd, const QuadNode& node) const;  // a FrustumClip

  std::unique_ptr<QuadNode> root_;
  std::vector<std::unique_ptr<QuadNode>> spare_;  // disabled squares, ready for reuse
  std::size_t made_ = 0;                          // spares made since Init, in use or not
  int nx_ = 0, ny_ = 0, rootLevel_ = 0;
  double sx_ = 1, sz_ = -1;
  float detail_ = 85;
  Vec3 viewer_;  // camera in grid units (x / sx, y, z / sz)
};
