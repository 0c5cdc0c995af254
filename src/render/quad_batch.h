// Gathers many small quads (glyphs, particles, flakes, marks) on the CPU and draws them as
// few draws as possible. Each draw of the graphics layer takes one of the frame's 4096
// constant slots, so thousands of quads drawn one by one would push the rest of the frame
// out; gathered, they cost one draw per texture.
//
// A quad P0..P3 is drawn as the triangles (P0, P1, P2) and (P0, P2, P3), exactly as one
// four-vertex fan or one GL_QUADS group, so the pixels are those of drawing each quad on
// its own; the layer sends its four corners once (DrawQuads), not six vertices. Colour, texture
// coordinate and normal travel in the vertices; transforms of single objects are applied on the CPU
// (AddTransformed) while the model-view stays the camera's, so fog and lighting see the same eye
// space.
#pragma once

#include <cstddef>
#include <vector>

#include "render/graphics.h"

namespace gfx {

class QuadBatch {
 public:
  // Quads per draw at most: a batch larger than this is drawn in several draws, so that a
  // full vertex area drops the tail of a batch instead of all of it.
  static constexpr std::size_t kMaxQuadsPerDraw = 8192;

  explicit QuadBatch(std::size_t reserveQuads = 64);

  // Makes room for this many quads in total (of one texture), so that steady use allocates
  // nothing.
  void Reserve(std::size_t quads);

  // Adds one quad with corners in fan order, drawn with `texture` (0 = untextured white).
  void Add(GLuint texture, const Vertex& p0, const Vertex& p1, const Vertex& p2, const Vertex& p3);
  // As Add, with positions carried through `transform` (column-major, affine) and normals
  // through its upper 3 x 3.
  void AddTransformed(GLuint texture, const Matrix& transform, const Vertex& p0, const Vertex& p1,
                      const Vertex& p2, const Vertex& p3);
  // An upright rectangle in the layer's coordinates from (x0, y0) to (x1, y1) at depth z,
  // texture coordinates (s0, t0) at (x0, y0) to (s1, t1) at (x1, y1), normal (0, 0, 1).
  void AddRect(GLuint texture, float x0, float y0, float x1, float y1, float z, float s0, float t0,
               float s1, float t1, const Vec4f& color);

  std::size_t QuadCount() const;
  bool Empty() const { return QuadCount() == 0; }
  // Forgets the gathered quads, keeping the storage.
  void Clear();

  // Draws the gathered quads with the current state, one draw per texture in the order in
  // which the textures were first used, binding each texture in turn (texture 0 is bound
  // for untextured groups, which the caller draws with GL_TEXTURE_2D off or the white
  // texture). The last texture drawn stays bound. Then empties the batch.
  void Flush();

 private:
  struct Group {
    GLuint texture = 0;
    std::vector<Vertex> corners;  // four per quad
  };
  std::vector<Vertex>& Corners(GLuint texture);

  // groups_[0, active_) hold the quads gathered since the last flush, in order of first use;
  // the groups behind them keep their storage for later textures.
  std::vector<Group> groups_;
  std::size_t active_ = 0;
  std::size_t reserve_;
};

}  // namespace gfx
