// Primitives of the graphics layer: immediate mode, client arrays, primitive conversion
// and spheres. Everything ends in DrawTriangles (graphics_frame.cpp).
#include <cmath>
#include <cstring>

#include "render/graphics.h"

namespace gfx {
namespace {

// Scratch lists reused from draw to draw, so drawing allocates nothing once they have grown.
std::vector<Vertex>& Scratch() {
  // Each call empties and returns the same vector, so a caller must hand the previous result to
  // DrawTriangles before calling again; glEnd, glDrawArrays and DrawSphere each fill it and draw
  // it at once.
  static std::vector<Vertex> v;
  v.clear();
  return v;
}

// This is a separate list from Scratch because glDrawArrays converts the fetched vertices into
// Scratch, and the two must not be the same storage.
std::vector<Vertex>& Fetched() {
  static std::vector<Vertex> v;
  // Room for the largest terrain pass of a race from the start, so that no race frame
  // grows it.
  if (v.capacity() == 0) v.reserve(1 << 15);
  v.clear();
  return v;
}

// Takes the normal, texture coordinate and color last set by glNormal3f, glTexCoord2f and
// glColor4f, so each immediate vertex keeps the attributes current when glVertex was called.
Vertex CurrentVertex(float x, float y, float z) {
  const auto& s = g_graphics;
  Vertex v;
  v.pos[0] = x;
  v.pos[1] = y;
  v.pos[2] = z;
  std::memcpy(v.normal, s.currentNormal.data(), sizeof v.normal);
  std::memcpy(v.tex, s.currentTexCoord.data(), sizeof v.tex);
  std::memcpy(v.color, s.currentColor.data(), sizeof v.color);
  return v;
}

// GL_INT, GL_FLOAT and any unlisted type all count as four bytes.
int ComponentBytes(GLenum type) {
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
      return 1;
    case GL_SHORT:
      return 2;
    case GL_DOUBLE:
      return 8;
    default:
      return 4;
  }
}

// Only GL_UNSIGNED_BYTE is scaled to 0..1 (255 gives 1.0, 128 about 0.502). Signed bytes, shorts
// and ints come back as their raw integer values, and memcpy reads values that may not be aligned.
float ReadComponent(const std::uint8_t* p, GLenum type) {
  switch (type) {
    case GL_BYTE:
      return static_cast<float>(*reinterpret_cast<const std::int8_t*>(p));
    case GL_UNSIGNED_BYTE:
      return *p / 255.0f;
    case GL_SHORT: {
      std::int16_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case GL_INT: {
      std::int32_t v;
      std::memcpy(&v, p, sizeof v);
      return static_cast<float>(v);
    }
    case GL_FLOAT: {
      float v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case GL_DOUBLE: {
      double v;
      std::memcpy(&v, p, sizeof v);
      return static_cast<float>(v);
    }
    default:
      return 0;
  }
}

// Reads element i of one array into up to `maxComponents` floats of `out`.
void FetchArray(const ClientArray& a, int components, int maxComponents, std::size_t i,
                float* out) {
  // A disabled or unset array leaves `out` untouched, so the caller's defaults stay.
  if (!a.enabled || a.pointer == nullptr) return;
  int size = ComponentBytes(a.type);
  // A stride of zero means tightly packed: three GL_FLOAT components take 12 bytes, so element 5
  // starts at byte 60.
  std::size_t stride = a.stride != 0 ? static_cast<std::size_t>(a.stride)
                                     : static_cast<std::size_t>(size * components);
  const auto* element = static_cast<const std::uint8_t*>(a.pointer) + i * stride;
  // Components beyond `maxComponents` are skipped, so a four-component vertex array gives only x,
  // y, z. Missing components keep their defaults.
  int n = components < maxComponents ? components : maxComponents;
  for (int c = 0; c < n; ++c) out[c] = ReadComponent(element + c * size, a.type);
}

Vertex FetchElement(std::size_t i) {
  const auto& s = g_graphics;
  // Defaults for disabled arrays: the origin, normal +z, texture coordinate 0,0, and the current
  // color. The normal array is always read as three components.
  Vertex v{{0, 0, 0}, {0, 0, 1}, {0, 0}, {}};
  std::memcpy(v.color, s.currentColor.data(), sizeof v.color);
  FetchArray(s.vertexArray, s.vertexArray.size, 3, i, v.pos);
  FetchArray(s.normalArray, 3, 3, i, v.normal);
  FetchArray(s.texCoordArray, s.texCoordArray.size, 2, i, v.tex);
  FetchArray(s.colorArray, s.colorArray.size, 4, i, v.color);
  return v;
}

// Unknown array names give nullptr, which the enable and disable calls ignore.
ClientArray* ArrayOf(GLenum array) {
  auto& s = g_graphics;
  switch (array) {
    case GL_VERTEX_ARRAY:
      return &s.vertexArray;
    case GL_NORMAL_ARRAY:
      return &s.normalArray;
    case GL_COLOR_ARRAY:
      return &s.colorArray;
    case GL_TEXTURE_COORD_ARRAY:
      return &s.texCoordArray;
    default:
      return nullptr;
  }
}

void SetArray(ClientArray& a, int size, GLenum type, int stride, const void* pointer) {
  a.size = size;
  a.type = type;
  a.stride = stride;
  a.pointer = pointer;
}

}  // namespace

// Appends to `out` without clearing it. Fewer than three vertices add nothing, and an incomplete
// trailing group is dropped: GL_TRIANGLES with 7 vertices gives 2 triangles and ignores the 7th.
void ConvertPrimitive(GLenum mode, std::span<const Vertex> in, std::vector<Vertex>& out) {
  const std::size_t n = in.size();
  if (n < 3) return;
  auto tri = [&](std::size_t a, std::size_t b, std::size_t c) {
    out.push_back(in[a]);
    out.push_back(in[b]);
    out.push_back(in[c]);
  };
  switch (mode) {
    case GL_TRIANGLES:
      for (std::size_t k = 0; 3 * k + 2 < n; ++k) tri(3 * k, 3 * k + 1, 3 * k + 2);
      break;
    case GL_TRIANGLE_STRIP:
      for (std::size_t i = 0; i + 2 < n; ++i) {
        // Odd strip triangles swap their first two vertices so that all of them keep one winding:
        // i = 1 gives (2, 1, 3).
        if (i % 2 == 0)
          tri(i, i + 1, i + 2);
        else
          tri(i + 1, i, i + 2);
      }
      break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
      // A fan and a polygon both fan out from vertex 0: five vertices give (0,1,2), (0,2,3),
      // (0,3,4).
      for (std::size_t i = 1; i + 1 < n; ++i) tri(0, i, i + 1);
      break;
    case GL_QUADS:
      // Each quad is split along its 0–2 diagonal.
      for (std::size_t k = 0; 4 * k + 3 < n; ++k) {
        tri(4 * k, 4 * k + 1, 4 * k + 2);
        tri(4 * k, 4 * k + 2, 4 * k + 3);
      }
      break;
    case GL_QUAD_STRIP:
      // In a strip, vertices i, i+1, i+3, i+2 form one quad. Six vertices give two quads, and so
      // four triangles.
      for (std::size_t i = 0; i + 3 < n; i += 2) {
        tri(i, i + 1, i + 3);
        tri(i, i + 3, i + 2);
      }
      break;
    default:
      break;  // points and lines are not drawn
  }
}

void glBegin(GLenum mode) {
  // Only vertices sent between glBegin and glEnd are kept; the list starts empty at each glBegin.
  g_graphics.inBegin = true;
  g_graphics.beginMode = mode;
  g_graphics.immediate.clear();
}

void glVertex3f(float x, float y, float z) {
  // Vertices sent outside a glBegin/glEnd pair are ignored.
  if (g_graphics.inBegin) g_graphics.immediate.push_back(CurrentVertex(x, y, z));
}

void glVertex3d(double x, double y, double z) {
  glVertex3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void glVertex2f(float x, float y) {
  glVertex3f(x, y, 0);
}

void glEnd() {
  g_graphics.inBegin = false;
  auto& triangles = Scratch();
  ConvertPrimitive(g_graphics.beginMode, g_graphics.immediate, triangles);
  DrawTriangles(triangles);
}

void glVertexPointer(int size, GLenum type, int stride, const void* pointer) {
  SetArray(g_graphics.vertexArray, size, type, stride, pointer);
}

void glNormalPointer(GLenum type, int stride, const void* pointer) {
  SetArray(g_graphics.normalArray, 3, type, stride, pointer);
}

void glColorPointer(int size, GLenum type, int stride, const void* pointer) {
  SetArray(g_graphics.colorArray, size, type, stride, pointer);
}

void glTexCoordPointer(int size, GLenum type, int stride, const void* pointer) {
  SetArray(g_graphics.texCoordArray, size, type, stride, pointer);
}

void glEnableClientState(GLenum array) {
  if (ClientArray* a = ArrayOf(array)) a->enabled = true;
}

void glDisableClientState(GLenum array) {
  if (ClientArray* a = ArrayOf(array)) a->enabled = false;
}

void glDrawArrays(GLenum mode, int first, int count) {
  // A negative start draws nothing. A count below three fetches too few vertices for
  // ConvertPrimitive to emit any triangle.
  if (first < 0) return;
  auto& fetched = Fetched();
  for (int i = first; i < first + count; ++i) {
    fetched.push_back(FetchElement(static_cast<std::size_t>(i)));
  }
  auto& triangles = Scratch();
  ConvertPrimitive(mode, fetched, triangles);
  DrawTriangles(triangles);
}

void glDrawElements(GLenum mode, int count, const std::uint32_t* indices) {
  // Only indexed triangle lists are drawn. Indices are read in threes, and one or two trailing
  // indices are ignored; the result is already a triangle list, so it skips ConvertPrimitive.
  if (mode != GL_TRIANGLES || indices == nullptr) return;
  auto& fetched = Fetched();
  for (int i = 0; i + 2 < count; i += 3) {
    for (int k = 0; k < 3; ++k) fetched.push_back(FetchElement(indices[i + k]));
  }
  DrawTriangles(fetched);
}

void DrawSphere(int slices, double radius, int stacks) {
  // Fewer than 3 slices or 2 stacks are raised to those minimums.
  slices = slices < 3 ? 3 : slices;
  stacks = stacks < 2 ? 2 : stacks;
  auto& triangles = Scratch();
  // `a` is latitude from -π/2 to π/2 and `b` is longitude. The unit direction `q` is also the
  // normal, which gives smooth lighting; texture coordinates are zeroed.
  auto vertex = [&](double b, double a) {
    float q[3] = {static_cast<float>(std::cos(b) * std::cos(a)),
                  static_cast<float>(std::sin(b) * std::cos(a)), static_cast<float>(std::sin(a))};
    Vertex v = CurrentVertex(static_cast<float>(radius * q[0]), static_cast<float>(radius * q[1]),
                             static_cast<float>(radius * q[2]));
    std::memcpy(v.normal, q, sizeof q);
    v.tex[0] = v.tex[1] = 0;
    return v;
  };
  for (int i = 0; i < stacks; ++i) {
    // With stacks = 2, the first band spans a0 = -π/2 to a1 = 0 and the second spans 0 to π/2.
    double a0 = (static_cast<double>(i) / stacks - 0.5) * M_PI;
    double a1 = (static_cast<double>(i + 1) / stacks - 0.5) * M_PI;
    for (int j = 0; j < slices; ++j) {
      double b0 = 2 * M_PI * j / slices;
      double b1 = 2 * M_PI * (j + 1) / slices;
      Vertex q00 = vertex(b0, a0), q10 = vertex(b1, a0), q11 = vertex(b1, a1), q01 = vertex(b0, a1);
      // Two triangles per cell, so 8 slices by 4 stacks give 192 vertices.
      triangles.insert(triangles.end(), {q00, q10, q11, q00, q11, q01});
    }
  }
  DrawTriangles(triangles);
}

}  // namespace gfx
