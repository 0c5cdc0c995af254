// One race: the rider, its character, the controls, the camera and the race clock, from
// the start to the race-over request. The racing screens, the headless tools and the
// tests drive a race through these calls.
#pragma once

#include <string>
#include <vector>

#include "character/character_model.h"
#include "race/camera.h"
#include "race/collision.h"
#include "race/controls.h"
#include "race/race_setup.h"
#include "race/racer_body.h"
#include "race/wind_model.h"

// Told of every accepted step of the integrator (the listener decides whether the detail
// level throws spray). `position` is where the step ended (the body's stored position is still the
// frame's start), `h` its length in seconds, `speed` the new speed. What it does must not
// feed back into the motion: the body is read only.
class RaceStepObserver {
 public:
  virtual void AcceptedStep(const RacerBody& body, const Vec3& position, double h,
                            double speed) = 0;

 protected:
  ~RaceStepObserver() = default;
};

// What a step met, for the sounds and the HUD above the race to react to.
enum class RaceEventKind {
  TreeHit,  // the rider ran into a tree (once per hit, not while it stays at the tree)
  Pickup,   // a herring taken (one event for each)
};
struct RaceEvent {
  RaceEventKind kind = RaceEventKind::Pickup;
  Vec3 position;  // the rider's, where the step ended
};

struct RaceSession {
  RaceSetup setup;  // what StartRace starts the race under
  RacerBody body;
  CCharacterModel model;
  RacingControls controls;
  CameraSettings camera;
  CameraLens lens;  // as the options were at LoadRace; kept from race to race
  CollisionCache collisions;
  bool raceOverRequested = false;  // set by the simulation, taken by TakeRaceOver
  float time = 0;                  // seconds of racing; stops at the finish
  bool finished = false;           // the finish line was passed on a course with a run-out
  float runOut = 0;                // seconds of racing since the finish line
  // Set when the held controls and the strokes under way were let go in mid-race (the end
  // of a pause); the next race-log line marks it and clears it.
  bool controlsReleased = false;
  int herring = 0;  // herring taken this race
  // What the steps of the last StepRace met, in order; emptied by the next StepRace.
  std::vector<RaceEvent> events;
  WindModel wind;               // started by StartRace from the setup, moved after every step
  WindState blowing;            // the wind the next step feels: the model's, or a replay's
  std::string characterFolder;  // of the loaded character: its animations lie there
  RaceStepObserver* stepObserver = nullptr;  // not owned; nullptr = nobody listens
};

// After the finish line the run-out ends the race at the latest after this many seconds.
inline constexpr float kMaxRunOut = 10.0f;

// Loads the character in folder `characterDir` of `charactersDir` (the data folder's
// characters), or the first of its "characters.lst" when `characterDir` is empty. False,
// with the reason logged, when it cannot.
bool LoadRaceCharacter(RaceSession& race, const std::string& charactersDir,
                       const std::string& characterDir);
// The same into any model; `folder` becomes the character's folder.
bool LoadCharacterShape(CCharacterModel& model, const std::string& charactersDir,
                        const std::string& characterDir, std::string& folder);

// A new race on the loaded course: the body at the course's start sliding downhill, the
// camera, controls and collision cache fresh, the clock at 0, no finish and no race-over
// request, no run-out, every herring collectable again and none counted, the wind of the
// setup's level started from its seed. The camera is left unplaced: SnapView puts it
// behind the rider for a first picture.
void StartRace(RaceSession& race);
// The simulation of one frame of dt seconds: tricks, the controls (or the steering of the
// run-out after the finish), the physics step under the wind blowing, then the wind's walk.
// The clock is left alone.
void StepRace(RaceSession& race, float dt);
// The race clock runs until the finish; the racing screen advances it after drawing.
void AdvanceRaceClock(RaceSession& race, float dt);
// True once for each request to end the race (the finish, or the end of the run-out).
bool TakeRaceOver(RaceSession& race);

// What a screen adds to a racing frame, each at its place in the frame's order.
class RaceFrameObserver {
 public:
  // After the step, before anything else: `race.events` holds what the step met.
  virtual void Stepped(const RaceSession& race, float dt) = 0;
  // The camera has followed, the clock not yet advanced: the frame's effects and picture.
  virtual void Viewed(const RaceSession& race, float dt) = 0;

 protected:
  ~RaceFrameObserver() = default;
};

// One racing frame of dt seconds, the same for the game, its tools and its tests: the step
// (StepRace), the end of the race (a request taken, or the run-out after the finish gone
// on for kMaxRunOut, with the camera drawing back meanwhile), the camera following the
// rider, then the race clock. True when the race is over with this frame. The observer,
// when given, is told after the step and after the camera.
bool AdvanceRaceFrame(RaceSession& race, float dt, RaceFrameObserver* observer = nullptr);

// The drawing switches of the racing screens.
struct RaceDrawSwitches {
  bool sky = true, fog = true, terrain = true, trees = true;
  bool character = true;  // off for the blinking rider of the reset screen
  // The sky and fog bands drawn first, under the terrain: the slower order, kept to check
  // that drawing the sky behind the terrain gives the same picture.
  bool skyFirst = false;
  // The terrain one pass per type: the reference the one-pass blending is checked against.
  bool terrainPasses = false;
};

// What the libraries above the race add to its frame, each at its place in the depth
// order; the camera's view and frustum are current when they are called.
class RaceFrameLayers {
 public:
  virtual void OverTerrain(const RaceSession& race) = 0;    // under the objects
  virtual void OverObjects(const RaceSession& race) = 0;    // under the rider
  virtual void OverCharacter(const RaceSession& race) = 0;  // over everything of the scene

 protected:
  ~RaceFrameLayers() = default;
};

// The race as the camera sees it, into the current frame: cleared to the background,
// fog, the frustum and view of the camera, the course scene, the objects and the
// character, with the layers (when given) between them. The HUD is drawn above it by the
// screens.
void DrawRaceFrame(RaceSession& race, const RaceDrawSwitches& draw,
                   RaceFrameLayers* layers = nullptr);
