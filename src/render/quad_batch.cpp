/*
 * Gathers quads into one group per texture and draws each group in as few draws as the per-draw
 * limit allows. Corners finds the active group for a texture or opens the next one, reusing
 * storage left behind by earlier flushes; Add, AddTransformed and AddRect all append four corners
 * through it. Flush binds each active group's texture in order of first use, draws its corners in
 * slices, then empties the groups while keeping their capacity.
 */
#include "render/quad_batch.h"

#include <algorithm>

namespace gfx {
namespace {

// Column-major affine transform, worked in double. Entries 12 to 14 translate positions only, so
// normals pass through the upper 3 x 3 alone.
Vertex Transformed(const Matrix& m, const Vertex& v) {
  Vertex out = v;
  const double x = v.pos[0], y = v.pos[1], z = v.pos[2];
  for (int r = 0; r < 3; ++r) {
    out.pos[r] = static_cast<float>(m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r]);
  }
  const double nx = v.normal[0], ny = v.normal[1], nz = v.normal[2];
  for (int r = 0; r < 3; ++r) {
    out.normal[r] = static_cast<float>(m[r] * nx + m[4 + r] * ny + m[8 + r] * nz);
  }
  return out;
}

}  // namespace

QuadBatch::QuadBatch(std::size_t reserveQuads) : reserve_(reserveQuads) {
  groups_.reserve(4);
}

// Only ever grows the reservation. Groups opened later take it from Corners.
void QuadBatch::Reserve(std::size_t quads) {
  reserve_ = std::max(reserve_, quads);
  for (auto& g : groups_) g.corners.reserve(reserve_ * 4);
}

std::vector<Vertex>& QuadBatch::Corners(GLuint texture) {
  // Searches only the active groups, so a group kept past active_ is never matched by the texture
  // it held before a flush.
  for (std::size_t i = 0; i < active_; ++i) {
    if (groups_[i].texture == texture) return groups_[i].corners;
  }
  if (active_ == groups_.size()) {
    groups_.push_back(Group{});
    groups_.back().corners.reserve(reserve_ * 4);
  }
  // Reused groups were emptied by Clear or Flush, so only the texture needs setting.
  Group& g = groups_[active_++];
  g.texture = texture;
  return g.corners;
}

void QuadBatch::Add(GLuint texture, const Vertex& p0, const Vertex& p1, const Vertex& p2,
                    const Vertex& p3) {
  auto& corners = Corners(texture);
  corners.insert(corners.end(), {p0, p1, p2, p3});
}

void QuadBatch::AddTransformed(GLuint texture, const Matrix& m, const Vertex& p0, const Vertex& p1,
                               const Vertex& p2, const Vertex& p3) {
  Add(texture, Transformed(m, p0), Transformed(m, p1), Transformed(m, p2), Transformed(m, p3));
}

void QuadBatch::AddRect(GLuint texture, float x0, float y0, float x1, float y1, float z, float s0,
                        float t0, float s1, float t1, const Vec4f& color) {
  auto corner = [&](float x, float y, float s, float t) {
    return Vertex{{x, y, z}, {0, 0, 1}, {s, t}, {color[0], color[1], color[2], color[3]}};
  };
  Add(texture, corner(x0, y0, s0, t0), corner(x1, y0, s1, t0), corner(x1, y1, s1, t1),
      corner(x0, y1, s0, t1));
}

std::size_t QuadBatch::QuadCount() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < active_; ++i) n += groups_[i].corners.size() / 4;
  return n;
}

void QuadBatch::Clear() {
  for (std::size_t i = 0; i < active_; ++i) groups_[i].corners.clear();
  active_ = 0;
}

void QuadBatch::Flush() {
  for (std::size_t i = 0; i < active_; ++i) {
    Group& g = groups_[i];
    glBindTexture(GL_TEXTURE_2D, g.texture);
    const std::span<const Vertex> all(g.corners);
    // Slices of 32768 corners: 20000 quads are drawn as 8192, 8192 and 3616 quads.
    for (std::size_t first = 0; first < all.size(); first += kMaxQuadsPerDraw * 4) {
      DrawQuads(all.subspan(first, std::min(kMaxQuadsPerDraw * 4, all.size() - first)));
    }
    g.corners.clear();
  }
  active_ = 0;
}

}  // namespace gfx
