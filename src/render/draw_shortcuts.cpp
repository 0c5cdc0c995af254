#include "render/draw_shortcuts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/gl_backend.h"

namespace gfx {
namespace {

using namespace backend;

bool shortcuts = true;

bool Lit(const FrameCB& cb) {
  return cb.uFlags[0] > 0.5f;
}

bool ColorMaterial(const FrameCB& cb) {
  return cb.uFlags[0] > 1.5f;
}

double EyeDepth(const FrameCB& cb, const Vertex& v) {
  const float* m = cb.uModelView;
  return double(m[2]) * v.pos[0] + double(m[6]) * v.pos[1] + double(m[10]) * v.pos[2] +
         double(m[14]);
}

// A margin for the rasteriser's interpolation error around a fog distance d.
double Margin(float d) {
  return 1e-3 * (1.0 + std::fabs(d));
}

}  // namespace

void SetDrawShortcuts(bool on) {
  shortcuts = on;
}

bool FogLeavesDrawUnchanged(const FrameCB& cb, std::span<const Vertex> vertices) {
  const float start = cb.uFogParams[0], end = cb.uFogParams[1];
  // With dist <= start, (end - dist) / (end - start) >= 1 and the factor clamps to 1; a
  // span under the shader's 0.001 floor would divide by more than it is.
  if (!(end - start >= 0.001f)) return false;
  // Eye depth is affine over a triangle, so its largest size is at a corner.
  const double limit = start - Margin(start);
  return std::all_of(vertices.begin(), vertices.end(),
                     [&](const Vertex& v) { return std::fabs(EyeDepth(cb, v)) <= limit; });
}

bool FogHidesDraw(const FrameCB& cb, std::span<const Vertex> vertices) {
  // With dist >= end the factor is (end - dist) / positive <= 0 and clamps to 0, leaving
  // the fog colour. Every corner on the same side of the eye keeps every point of the
  // triangle at least that far.
  const double limit = cb.uFogParams[1] + Margin(cb.uFogParams[1]);
  if (cb.uFogParams[2] < 0.5f || vertices.empty()) return false;
  const double side = EyeDepth(cb, vertices.front()) < 0 ? -1 : 1;
  return std::all_of(vertices.begin(), vertices.end(),
                     [&](const Vertex& v) { return side * EyeDepth(cb, v) >= limit; });
}

bool LightIsFlat(const FrameCB& cb, std::span<const Vertex> vertices) {
  if (!Lit(cb) || cb.uLightPos[3] != 0.0f || vertices.empty()) return false;
  const Vertex& first = vertices.front();
  const bool colorMaterial = ColorMaterial(cb);
  return std::all_of(vertices.begin(), vertices.end(), [&](const Vertex& v) {
    return std::memcmp(v.normal, first.normal, sizeof v.normal) == 0 &&
           (!colorMaterial || std::memcmp(v.color, first.color, 3 * sizeof(float)) == 0);
  });
}

int ProgramVariant(const FrameCB& cb, std::span<const Vertex> vertices) {
  int variant = (cb.uFlags[3] > 0.5f ? kAlphaTestVariant : 0) | (Lit(cb) ? 0 : kUnlitVariant);
  if (!shortcuts) return variant;
  if (cb.uFlags[2] < 0.5f) variant |= kUntexturedVariant;
  if (cb.uFogParams[2] < 0.5f || FogLeavesDrawUnchanged(cb, vertices)) {
    variant |= kUnfoggedVariant;
  } else if (FogHidesDraw(cb, vertices)) {
    variant |= kFoggedOutVariant;
  }
  if (LightIsFlat(cb, vertices)) {
    variant |= kFlatLightVariant;
  } else if (Lit(cb) && cb.uLightPos[3] == 0.0f) {
    variant |= kDirectionalLightVariant;
  }
  return variant;
}

bool DrawIsOpaque(const FrameCB& cb, std::span<const Vertex> vertices, bool textureOpaque) {
  if (!shortcuts) return false;
  if (cb.uFlags[2] > 0.5f && !textureOpaque) return false;
  if (cb.uColor[3] != 1.0f) return false;
  if (Lit(cb) && !ColorMaterial(cb)) return cb.uMatDiffuse[3] >= 1.0f;
  return std::all_of(vertices.begin(), vertices.end(),
                     [](const Vertex& v) { return v.color[3] >= 1.0f; });
}

}  // namespace gfx
