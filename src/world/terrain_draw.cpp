#include "world/terrain_draw.h"

#include <algorithm>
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

}  // namespace

int LastTerrainTriangleCount() {
  return lastCount;
}

void DrawTerrain(const Vec3& camera) {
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
  w.tree.CollectTriangles(triangles);
  lastCount = static_cast<int>(triangles.size());
  indices.reserve(std::max(triangles.size(), kReservedTriangles) * 3);

  const RenderVertex* base = w.renderVertices.data();
  glVertexPointer(3, GL_FLOAT, sizeof(RenderVertex), &base->x);
  glNormalPointer(GL_FLOAT, sizeof(RenderVertex), &base->nx);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(RenderVertex), base->color);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  const bool blended = g_settings.detail_level >= 2;
  textured.clear();
  for (int type = 0; type < static_cast<int>(TerrainTypes().size()); ++type) {
    if (!TerrainTypes()[static_cast<std::size_t>(type)].textureObject) continue;
    textured.push_back(type);
    TypePass(type, blended);
  }
  if (blended) ThreeTypePasses();
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
}
