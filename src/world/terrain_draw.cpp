#include "world/terrain_draw.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/settings.h"
#include "render/graphics.h"
#include "render/render_mode.h"
#include "world/course.h"

using namespace gfx;

namespace {

// Room made by the first race frame: far more triangles than the meshes of a race need (the
// densest course draws under 6000 at detail 4), so that racing frames allocate nothing.
constexpr std::size_t kReservedTriangles = 1 << 14;

std::vector<TerrainTriangle> triangles;
std::vector<std::uint32_t> indices;  // one pass; grows once to the largest pass
std::vector<TerrainTriangle> mixed;  // triangles with three different types at the corners
std::vector<int> textured;           // the types with a texture, in type order
int lastCount = 0;

// One pass: the triangles ordered by their types (the key in the high half, the triangle's
// index in the low half) and their corners as the layer takes them.
std::vector<std::uint64_t> order;
std::vector<Vertex> corners;

// A triangle's textured types, lowest first, up to three; kNoType fills the rest.
constexpr std::uint8_t kNoType = 0xFF;
using TypeSet = std::array<std::uint8_t, 3>;

int TypeAt(std::uint32_t index) {
  return g_course.grid[index].terrain;
}

void SetAlpha(std::uint32_t index, std::uint8_t alpha) {
  g_course.renderVertices[index].color[3] = alpha;
}

void DrawIndices() {
  if (!indices.empty())
    glDrawElements(GL_TRIANGLES, static_cast<int>(indices.size()), indices.data());
}

void BindType(int type) {
  const auto& t = TerrainTypes()[static_cast<std::size_t>(type)].textureObject;
  glBindTexture(0, t ? t->id : 0);
}

// Each type's pass: triangles touching the type, faded out towards corners of earlier
// types (detail 2 and up); below that, each triangle once with its lowest type.
void TypePass(int type, bool blended) {
  indices.clear();
  for (const auto& t : triangles) {
    int a = TypeAt(t.v[0]), b = TypeAt(t.v[1]), c = TypeAt(t.v[2]);
    bool accept = blended ? (a == type || b == type || c == type) : (std::min({a, b, c}) == type);
    if (!accept) continue;
    for (std::uint32_t v : t.v) {
      SetAlpha(v, (!blended || TypeAt(v) >= type) ? 255 : 0);
      indices.push_back(v);
    }
  }
  BindType(type);
  DrawIndices();
}

// Triangles whose corners carry three different types: black underneath, then each type
// added with its own corners' weight.
void ThreeTypePasses() {
  mixed.clear();
  for (const auto& t : triangles) {
    int a = TypeAt(t.v[0]), b = TypeAt(t.v[1]), c = TypeAt(t.v[2]);
    if (a != b && b != c && a != c) mixed.push_back(t);
  }
  if (mixed.empty() || textured.empty()) return;
  auto fill = [&](int type) {
    indices.clear();
    for (const auto& t : mixed) {
      for (std::uint32_t v : t.v) {
        SetAlpha(v, type < 0 || TypeAt(v) == type ? 255 : 0);
        indices.push_back(v);
      }
    }
  };
  glDisable(GL_FOG);
  glColor4f(0, 0, 0, 1);
  BindType(textured.front());
  fill(-1);
  glDisableClientState(GL_COLOR_ARRAY);
  DrawIndices();
  glEnableClientState(GL_COLOR_ARRAY);
  glEnable(GL_FOG);
  glColor4f(1, 1, 1, 1);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  for (int type : textured) {
    fill(type);
    BindType(type);
    DrawIndices();
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

bool Textured(int type) {
  return TerrainTypes()[static_cast<std::size_t>(type)].textureObject != nullptr;
}

// The types the one pass blends on a triangle: its corners' textured types, or below detail
// 2 only the lowest type (none when that type has no texture, as in the passes).
TypeSet TriangleTypes(const TerrainTriangle& t, bool blended) {
  int types[3] = {TypeAt(t.v[0]), TypeAt(t.v[1]), TypeAt(t.v[2])};
  std::sort(types, types + 3);
  TypeSet set{kNoType, kNoType, kNoType};
  if (!blended) {
    if (Textured(types[0])) set[0] = static_cast<std::uint8_t>(types[0]);
    return set;
  }
  std::size_t n = 0;
  for (int type : types) {
    if (Textured(type) && (n == 0 || set[n - 1] != type))
      set[n++] = static_cast<std::uint8_t>(type);
  }
  return set;
}

std::uint32_t Key(const TypeSet& set) {
  return set[0] | (set[1] << 8) | (set[2] << 16);
}

// The corner as the layer draws it: the weights of the set's second and third types in the
// texture coordinates. A corner of a type without texture counts as the set's first type.
Vertex Corner(std::uint32_t index, const TypeSet& set) {
  const RenderVertex& r = g_course.renderVertices[index];
  const int type = TypeAt(index);
  Vertex v{{r.x, r.y, r.z},
           {r.nx, r.ny, r.nz},
           {type == set[1] ? 1.0f : 0.0f, type == set[2] && set[2] != kNoType ? 1.0f : 0.0f},
           {r.color[0] / 255.0f, r.color[1] / 255.0f, r.color[2] / 255.0f, 1.0f}};
  return v;
}

GLuint TextureOf(int type) {
  const auto& t = TerrainTypes()[static_cast<std::size_t>(type)].textureObject;
  return t ? t->id : 0;
}

// Draws the corners of one run of triangles with the same types.
void DrawRun(const TypeSet& set, std::size_t first, std::size_t count) {
  glBindTexture(0, TextureOf(set[0]));
  SetBlendTextures(set[1] != kNoType ? TextureOf(set[1]) : 0,
                   set[2] != kNoType ? TextureOf(set[2]) : 0);
  DrawTriangles(std::span<const Vertex>(corners).subspan(first, count));
}

// Each triangle once, grouped by its types, one draw per group.
void OnePass(bool blended) {
  order.clear();
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const TypeSet set = TriangleTypes(triangles[i], blended);
    if (set[0] != kNoType) order.push_back(std::uint64_t{Key(set)} << 32 | i);
  }
  std::sort(order.begin(), order.end());
  corners.clear();
  std::size_t runStart = 0;
  TypeSet runSet{};
  for (std::size_t k = 0; k < order.size(); ++k) {
    const TerrainTriangle& t = triangles[order[k] & 0xFFFFFFFFu];
    const auto key = static_cast<std::uint32_t>(order[k] >> 32);
    const TypeSet set{static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8),
                      static_cast<std::uint8_t>(key >> 16)};
    if (k > 0 && set != runSet) {
      DrawRun(runSet, runStart, corners.size() - runStart);
      runStart = corners.size();
    }
    runSet = set;
    for (std::uint32_t v : t.v) corners.push_back(Corner(v, set));
  }
  if (corners.size() > runStart) DrawRun(runSet, runStart, corners.size() - runStart);
  SetBlendTextures(0, 0);
}

void SetClientArrays(bool on) {
  for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY}) {
    on ? glEnableClientState(array) : glDisableClientState(array);
  }
}

// The reference: one pass per type, then the three-type passes.
void Passes(bool blended) {
  const RenderVertex* base = g_course.renderVertices.data();
  glVertexPointer(3, GL_FLOAT, sizeof(RenderVertex), &base->x);
  glNormalPointer(GL_FLOAT, sizeof(RenderVertex), &base->nx);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(RenderVertex), base->color);
  SetClientArrays(true);
  textured.clear();
  for (int type = 0; type < static_cast<int>(TerrainTypes().size()); ++type) {
    if (!Textured(type)) continue;
    textured.push_back(type);
    TypePass(type, blended);
  }
  if (blended) ThreeTypePasses();
  SetClientArrays(false);
}

}  // namespace

int LastTerrainTriangleCount() {
  return lastCount;
}

void DrawTerrain(const Vec3& camera, TerrainDrawing drawing) {
  CourseWorld& w = g_course;
  if (!w.tree.Ready() || w.renderVertices.empty()) return;
  ScopedRenderMode mode(CourseTerrain);
  const float white[4] = {1, 1, 1, 1}, planeS[4] = {1.0f / 6, 0, 0, 0},
              planeT[4] = {0, 0, 1.0f / 6, 0};
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  glTexGenfv(GL_S, GL_OBJECT_PLANE, planeS);
  glTexGenfv(GL_T, GL_OBJECT_PLANE, planeT);
  w.tree.Update(camera);
  triangles.reserve(kReservedTriangles);
  mixed.reserve(kReservedTriangles);
  order.reserve(kReservedTriangles);
  corners.reserve(kReservedTriangles * 3);
  w.tree.CollectTriangles(triangles);
  lastCount = static_cast<int>(triangles.size());
  const bool blended = g_settings.detail_level >= 2;
  if (drawing == TerrainDrawing::OnePass) {
    OnePass(blended);
  } else {
    indices.reserve(std::max(triangles.size(), kReservedTriangles) * 3);
    Passes(blended);
  }
}
