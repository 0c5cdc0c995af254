#pragma once

#include "math/vec_math.h"

// Updates the terrain tree for the camera and draws it: one textured pass per terrain type,
// blended across type borders (detail level 2 and up).
void DrawTerrain(const Vec3& camera);
// Triangles drawn by the last DrawTerrain (for the benchmark).
int LastTerrainTriangleCount();
