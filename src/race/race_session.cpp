/*
 * Runs one race on the loaded course: loading the character, starting the race, stepping the
 * simulation and the wind, moving the camera, advancing the clock and drawing the scene.
 * AdvanceRaceFrame fixes the order within a frame: StepRace, then the race-over request and the
 * run-out, then the camera, then the clock. Observers and layers are called at set points in that
 * order.
 */
#include "race/race_session.h"

#include "data/files.h"
#include "data/message_log.h"
#include "data/sp_list.h"
#include "race/physics.h"
#include "render/graphics.h"
#include "world/course.h"
#include "world/course_objects.h"
#include "world/course_scene.h"
#include "world/environment.h"

bool LoadRaceCharacter(RaceSession& race, const std::string& charactersDir,
                       const std::string& characterDir) {
  return LoadCharacterShape(race.model, charactersDir, characterDir, race.characterFolder);
}

bool LoadCharacterShape(CCharacterModel& model, const std::string& charactersDir,
                        const std::string& characterDir, std::string& folder) {
  std::string dir = characterDir;
  // An empty folder name falls back to the "dir" value of the first record of characters.lst.
  if (dir.empty()) {
    CSPList list;
    if (!list.Load(charactersDir, "characters.lst") || list.Count() == 0) {
      LogMessage("no characters in " + charactersDir);
      return false;
    }
    dir = SPGetString(list.Line(0), "dir", "");
  }
  if (!model.LoadShape(JoinPath(charactersDir, dir), "shape.lst")) {
    LogMessage("cannot load the character " + dir);
    return false;
  }
  // Set only after the shape loaded, so a failed load leaves the previous folder in place.
  folder = JoinPath(charactersDir, dir);
  return true;
}

void StartRace(RaceSession& race) {
  InitRacerBody(race.body);
  // PlaceAtStart puts the body on the terrain at this x and z, so the height given here is
  // replaced.
  race.body.position = {g_course.start.x, 0, g_course.start.z};
  PlaceAtStart(race.body);
  race.controls = RacingControls{};
  race.controlsReleased = false;
  race.camera = CameraSettings{};
  race.collisions.Forget();
  race.raceOverRequested = false;
  race.time = 0;
  race.finished = false;
  race.runOut = 0;
  ResetItems(g_course);
  race.herring = 0;
  race.events.clear();
  race.events.reserve(16);  // no racing frame allocates for its events
  // Seeded from the setup, so the same setup gives the same wind in every race; blowing takes its
  // first state so the first step already feels it.
  race.wind.Init(race.setup.wind, race.setup.seed);
  race.blowing = race.wind.State();
}

void StepRace(RaceSession& race, float dt) {
  RacerBody& b = race.body;
  race.events.clear();
  // More than 0.3 m above the terrain under the rider counts as high for the stunts.
  const bool high = b.position.y > GetElevation(b.position.x, b.position.z) + 0.3;
  AdvanceStunts(b, race.controls, high, dt);
  if (race.finished) {
    SteerAfterFinish(b, dt);
  } else {
    UpdateControls(b, race.controls, race.time, dt);
  }
  StepSimulation(race, dt);
  race.wind.Update(dt);
  race.blowing = race.wind.State();
}

void AdvanceRaceClock(RaceSession& race, float dt) {
  if (!race.finished) race.time += dt;
}

bool TakeRaceOver(RaceSession& race) {
  const bool requested = race.raceOverRequested;
  race.raceOverRequested = false;
  return requested;
}

bool AdvanceRaceFrame(RaceSession& race, float dt, RaceFrameObserver* observer) {
  StepRace(race, dt);
  if (observer != nullptr) observer->Stepped(race, dt);
  // Taken before the run-out test, so a pending request is cleared even when the run-out also ends
  // the race.
  bool over = TakeRaceOver(race);
  if (race.finished) {
    race.camera.distance += 2 * dt;  // metres per second: the rider runs out of the picture
    race.runOut += dt;
    // With dt of 1/60 s the run-out ends after about 600 frames.
    over = over || race.runOut >= kMaxRunOut;
  }
  UpdateView(race.body, race.camera, dt);
  if (observer != nullptr) observer->Viewed(race, dt);
  // Comes last, after the step: a frame whose step sets finished adds no time, so the clock keeps
  // the time from before that frame.
  AdvanceRaceClock(race, dt);
  return over;
}

void DrawRaceFrame(RaceSession& race, const RaceDrawSwitches& draw, RaceFrameLayers* layers) {
  const Vec3& camera = race.body.viewPosition;
  gfx::glClearColor(102 / 255.0f, 153 / 255.0f, 204 / 255.0f, 1);
  gfx::Clear();
  ApplyFog();
  // Frustum and view are set before any drawing, so every layer drawn between the stages sees the
  // same camera.
  SetupViewFrustum(race.body, race.lens);
  SetViewMatrix(race.body, race.camera, false);
  DrawCourseScene(camera, {draw.sky, draw.fog, draw.terrain, draw.skyFirst, draw.terrainPasses});
  if (layers != nullptr) layers->OverTerrain(race);
  if (draw.trees) DrawObjects(g_course, camera);
  if (layers != nullptr) layers->OverObjects(race);
  if (draw.character) race.model.DrawModel(race.setup.light);
  if (layers != nullptr) layers->OverCharacter(race);
}
