/*
 * Draws the course backdrop and terrain in one of two orders: sky, fog bands, lights, then terrain
 * for the reference, or lights, terrain, then sky and fog bands only where the terrain left depth
 * clear.
 */
#include "world/course_scene.h"

#include "world/environment.h"
#include "world/terrain_draw.h"

void DrawCourseScene(const Vec3& camera, const CourseSceneParts& parts) {
  const TerrainDrawing drawing =
      parts.terrainPasses ? TerrainDrawing::Passes : TerrainDrawing::OnePass;
  if (parts.skyFirst) {
    if (parts.sky) DrawSky(camera);
    if (parts.fog) DrawFogBackdrop();
    ApplyLights();
    if (parts.terrain) DrawTerrain(camera, drawing);
    return;
  }
  ApplyLights();
  if (parts.terrain) DrawTerrain(camera, drawing);
  if (parts.sky) DrawSky(camera, SkyPlacement::BehindDrawn);
  if (parts.fog) DrawFogBackdrop();
}
