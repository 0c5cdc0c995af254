// The course behind the racer: sky, fog bands and terrain, drawn in the order that shades
// the fewest pixels.
#pragma once

#include "math/vec_math.h"

// The drawing switches of the racing screens (all on in a race).
struct CourseSceneParts {
  bool sky = true, fog = true, terrain = true;
  bool skyFirst = false;       // sky and fog bands under the terrain: the reference order
  bool terrainPasses = false;  // the terrain one pass per type: the reference blending
};

// Passes the lights, then draws the opaque terrain first and the sky only where the
// terrain left the cleared depth, then the fog bands, which lie on the far plane and so
// only show where no terrain is nearer. The picture is the one of sky, fog, then terrain
// over it, except for single pixels at the far plane where terrain and fog bands meet at
// equal depth (at most 2 of 255 apart). Objects, track marks and the character follow.
void DrawCourseScene(const Vec3& camera, const CourseSceneParts& parts = {});
