#pragma once

#include "math/vec_math.h"

// How the terrain's types are put on it.
enum class TerrainDrawing {
  // Each triangle once, its corners' types blended in the shader (up to three textures and
  // per-corner weights): the race's way.
  OnePass,
  // One textured pass per type, faded out towards corners of earlier types, then the
  // triangles of three types once more, added up per type: the reference the one pass is
  // checked against (the same pixels within 1 of 255 per channel).
  Passes,
};

// Updates the terrain tree for the camera and draws it, blended across type borders at
// detail level 2 and up; below that each triangle takes its lowest type, unblended.
void DrawTerrain(const Vec3& camera, TerrainDrawing drawing = TerrainDrawing::OnePass);
// Triangles drawn by the last DrawTerrain (for the benchmark).
int LastTerrainTriangleCount();
