/*
 * Keeps one race session and one set of draw switches at file scope, so every call works on the
 * same race. ParseSnapshotArgs fills the options, and PrepareScene then loads the data and the
 * race, places the rider and sets the camera. After that, DrawScene, DrawSceneWithout and
 * MoveScene read that session and g_course, so PrepareScene must succeed before any of them is
 * called.
 */
#include "scene.h"

#include <cstdlib>

#include "character/keyframe.h"
#include "data/settings.h"
#include "race/camera.h"
#include "race/physics.h"
#include "race/race_loading.h"
#include "race/race_session.h"
#include "render/draw_shortcuts.h"
#include "render/screen_size.h"
#include "world/catalogue.h"
#include "world/course.h"
#include "world/environment.h"

namespace {

RaceSession session;  // the one race the tool pictures
// DrawSceneWithout works on a copy of these switches, so leaving parts out never changes what
// DrawScene draws.
RaceDrawSwitches draw;

// Across the course at depth z, the x farthest from every tree from 40 m ahead to 5 m
// behind: where a rider following the route would pass. Steps of 1 m inside the play width.
double OpenLineX(double z) {
  // The unplayable strip on each side: with a width of 100 and a play width of 60, x runs from 21
  // to 79.
  const double margin = (g_course.width - g_course.play_width) / 2;
  double bestX = g_course.start.x, bestGap = -1;
  for (double x = margin + 1; x <= g_course.width - margin - 1; x += 1) {
    // With no tree in the window, every x scores 1e9; the strict comparison below then keeps the
    // first, margin + 1.
    double gap = 1e9;
    for (const TreeEntry& t : g_course.trees) {
      // Down the course z falls, so z - 40 lies ahead of the rider and z + 5 behind it.
      if (t.pos.z < z - 40 || t.pos.z > z + 5) continue;
      // Negative when x falls inside a trunk.
      gap = std::min(gap, std::abs(t.pos.x - x) - t.diam / 2);
    }
    if (gap > bestGap) bestX = x, bestGap = gap;
  }
  return bestX;
}

// The rider `distance` metres down the course, resting in its riding pose.
void PlaceRider(double distance, bool openLine = false) {
  // The view mode is saved across StartRace and restored, so the view PrepareScene chose survives
  // the restart.
  const int view = session.body.viewMode;
  StartRace(session);
  RacerBody& body = session.body;
  body.viewMode = view;
  // Kept 1 m short of the far end: with a start z of 0, a length of 500 and a distance of 800, z
  // is -499.
  double z = std::max(g_course.start.z - distance, -g_course.length + 1);
  body.position = {openLine ? OpenLineX(z) : g_course.start.x, 0, z};
  PlaceAtStart(body);
  Plane plane = GetSurfacePlane(body.position.x, body.position.z);
  ConfineToCourse(session, body.velocity.Length());
  AlignOrientation(session.model, body, plane.normal, 0, 1);
  RacingPose(session.model, false, {}, 0, 0, 0, 0);
}

// The camera turned `degrees` round the vertical through the rider, still looking at it:
// the rider seen from the side or the front with the same light and distance.
void OrbitCamera(double degrees) {
  if (degrees == 0) return;
  RacerBody& b = session.body;
  const Mat4 turn = Mat4::AxisRotation(degrees, 'y');
  // Turning the offset from the rider keeps the camera's distance and height and keeps it aimed at
  // the rider.
  b.viewPosition = b.position + TransformDirection(turn, b.viewPosition - b.position);
  b.viewDirection = TransformDirection(turn, b.viewDirection);
}

}  // namespace

bool ParseSnapshotArgs(int argc, char** argv, SnapshotOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (bool* flag = a == "--mirrored"           ? &o.mirrored
                     : a == "--full-pixel-stage" ? &o.fullPixelStage
                     : a == "--sky-first"        ? &o.skyFirst
                     : a == "--terrain-passes"   ? &o.terrainPasses
                                                 : nullptr) {
      *flag = true;
      continue;
    }
    // Every non-flag argument takes the next word as its value, so an unknown argument in last
    // place reports a missing value instead.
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
    else if (a == "--character")
      o.character = v;
    else if (a == "--orbit")
      o.orbit = std::atof(v.c_str());
    else {
      error = "unknown argument " + a;
      return false;
    }
  }
  // Later failing checks overwrite this message, so only the last one is reported, but any failure
  // returns false.
  if (o.dataDir.empty() || o.course.empty() || o.out.empty())
    error = "--data-dir, --course and --out are required";
  if (o.light < 0 || o.light > 3 || o.view < 0 || o.view > 2 || o.width < 16 || o.height < 16) {
    error = "light 0..3, view 0..2 and a size of at least 16 x 16";
  }
  if (o.detail != -1 && (o.detail < 1 || o.detail > 4)) error = "--detail takes 1..4";
  return error.empty();
}

bool PrepareScene(const SnapshotOptions& o, std::string& error) {
  draw = RaceDrawSwitches{};
  draw.skyFirst = o.skyFirst;
  draw.terrainPasses = o.terrainPasses;
  gfx::SetDrawShortcuts(!o.fullPixelStage);
  SetDataFolders(o.dataDir);
  // A detail of -1 keeps the level already in the settings.
  if (o.detail > 0) g_settings.detail_level = o.detail;
  SetScreenSize(o.width, o.height);
  LoadCatalogue();
  RaceSetup setup;
  setup.course = o.course;
  setup.light = o.light;
  setup.mirrored = o.mirrored;
  setup.character = o.character;
  // An empty string means the race loaded; otherwise it names what failed.
  const std::string failed = LoadRace(session, setup, MakeRaceOptions(g_settings));
  if (!failed.empty()) {
    error = "cannot load the race: " + failed;
    return false;
  }
  session.body.viewMode = o.view;
  PlaceRider(o.distance);
  SnapView(session.body, session.camera);
  OrbitCamera(o.orbit);
  return true;
}

void MoveScene(double metres) {
  // The current distance from the start plus `metres`, moved across to the open line.
  PlaceRider(g_course.start.z - session.body.position.z + metres, true);
  SnapView(session.body, session.camera);
}

void DrawScene() {
  DrawRaceFrame(session, draw);
}

void DrawSceneWithout(const SceneParts& left) {
  RaceDrawSwitches d = draw;
  // A part is drawn only when it is switched on and not named in `left`.
  d.sky = d.sky && !left.sky;
  d.fog = d.fog && !left.fog;
  d.terrain = d.terrain && !left.terrain;
  d.trees = d.trees && !left.trees;
  d.character = d.character && !left.character;
  DrawRaceFrame(session, d);
}
