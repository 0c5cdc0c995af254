#include "world/course_scene.h"

#include "world/environment.h"
#include "world/terrain_draw.h"

void DrawCourseScene(const Vec3& camera, const CourseSceneParts& parts) {
  if (parts.skyFirst) {
    if (parts.sky) DrawSky(camera);
    if (parts.fog) DrawFogBackdrop();
    ApplyLights();
    if (parts.terrain) DrawTerrain(camera);
    return;
  }
  ApplyLights();
  if (parts.terrain) DrawTerrain(camera);
  if (parts.sky) DrawSky(camera, SkyPlacement::BehindDrawn);
  if (parts.fog) DrawFogBackdrop();
}
