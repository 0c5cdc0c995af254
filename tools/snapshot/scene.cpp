#include "scene.h"

#include <cstdlib>

#include "character/character_model.h"
#include "character/keyframe.h"
#include "data/files.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "race/camera.h"
#include "race/physics.h"
#include "render/draw_shortcuts.h"
#include "render/graphics.h"
#include "render/screen_size.h"
#include "world/course.h"
#include "world/course_scene.h"
#include "world/environment.h"
#include "world/terrain_draw.h"

namespace {

CCharacterModel model;
RacerBody body;
int light = 0;
SnapshotOptions options;

// Across the course at depth z, the x farthest from every tree from 40 m ahead to 5 m
// behind: where a rider following the route would pass. Steps of 1 m inside the play width.
double OpenLineX(double z) {
  const double margin = (g_course.width - g_course.entry->play_width) / 2;
  double bestX = g_course.start.x, bestGap = -1;
  for (double x = margin + 1; x <= g_course.width - margin - 1; x += 1) {
    double gap = 1e9;
    for (const TreeEntry& t : g_course.trees) {
      if (t.pos.z < z - 40 || t.pos.z > z + 5) continue;
      gap = std::min(gap, std::abs(t.pos.x - x) - t.diam / 2);
    }
    if (gap > bestGap) bestX = x, bestGap = gap;
  }
  return bestX;
}

void PlaceRider(double distance, bool openLine = false) {
  InitRacerBody(body);
  double z = std::max(g_course.start.z - distance, -g_course.length + 1);
  body.position = {openLine ? OpenLineX(z) : g_course.start.x, 0, z};
  PlaceAtStart(body);
  Plane plane = GetSurfacePlane(body.position.x, body.position.z);
  ConfineToCourse(body, model, body.velocity.Length());
  AlignOrientation(model, body, plane.normal, 0, 1);
  RacingPose(model, false, {}, 0, 0, 0, 0);
}

}  // namespace

bool ParseSnapshotArgs(int argc, char** argv, SnapshotOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (bool* flag = a == "--mirrored"           ? &o.mirrored
                     : a == "--full-pixel-stage" ? &o.fullPixelStage
                     : a == "--sky-first"        ? &o.skyFirst
                                                 : nullptr) {
      *flag = true;
      continue;
    }
    if (i + 1 >= argc) {
      error = "missing value after " + a;
      return false;
    }
    std::string v = argv[++i];
    if (a == "--data-dir")
      o.dataDir = v;
    else if (a == "--course")
      o.course = v;
    else if (a == "--out")
      o.out = v;
    else if (a == "--light")
      o.light = std::atoi(v.c_str());
    else if (a == "--distance")
      o.distance = std::atof(v.c_str());
    else if (a == "--view")
      o.view = std::atoi(v.c_str());
    else if (a == "--width")
      o.width = std::atoi(v.c_str());
    else if (a == "--height")
      o.height = std::atoi(v.c_str());
    else if (a == "--detail")
      o.detail = std::atoi(v.c_str());
    else {
      error = "unknown argument " + a;
      return false;
    }
  }
  if (o.dataDir.empty() || o.course.empty() || o.out.empty())
    error = "--data-dir, --course and --out are required";
  if (o.light < 0 || o.light > 3 || o.view < 0 || o.view > 2 || o.width < 16 || o.height < 16) {
    error = "light 0..3, view 0..2 and a size of at least 16 x 16";
  }
  if (o.detail != -1 && (o.detail < 1 || o.detail > 4)) error = "--detail takes 1..4";
  return error.empty();
}

bool PrepareScene(const SnapshotOptions& o, std::string& error) {
  options = o;
  SetDataFolders(o.dataDir);
  gfx::SetDrawShortcuts(!o.fullPixelStage);
  if (o.detail > 0) g_settings.detail_level = o.detail;
  SetScreenSize(o.width, o.height);
  LoadLocations();
  LoadTerrainTypes();
  LoadObjectTypes();
  LoadCourseGroups();
  const CourseEntry* course = FindCourse(o.course);
  ResetGameContext();
  g_context.course_settings.mirrored = o.mirrored;
  g_context.light = light = o.light;
  if (course == nullptr || !LoadCourse(*course, g_context.course_settings)) {
    error = "cannot load the course " + o.course;
    return false;
  }
  LoadEnvironment(course->environment, o.light);
  CSPList characters;
  if (!characters.Load(g_settings.char_dir, "characters.lst") || characters.Count() == 0 ||
      !model.LoadShape(JoinPath(g_settings.char_dir, SPGetString(characters.Line(0), "dir", "")),
                       "shape.lst")) {
    error = "cannot load a character";
    return false;
  }
  Camera() = CameraSettings{};
  PlaceRider(o.distance);
  body.viewMode = o.view;
  UpdateView(body, 1e-13f);
  return true;
}

void MoveScene(double metres) {
  PlaceRider(g_course.start.z - body.position.z + metres, true);
  UpdateView(body, 1.0f / 60);
}

void DrawScene() {
  using namespace gfx;
  glClearColor(102 / 255.0f, 153 / 255.0f, 204 / 255.0f, 1);
  Clear();
  ApplyFog();
  SetupViewFrustum(body);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(ToGlMatrix(Mat4{}).data());
  SetViewMatrix(body, false);
  if (options.skyFirst) {
    DrawSky(body.viewPosition);
    DrawFogBackdrop();
    ApplyLights();
    DrawTerrain(body.viewPosition);
  } else {
    DrawCourseScene(body.viewPosition);
  }
  DrawObjects(g_course, body.viewPosition);
  model.DrawModel(light);
}
