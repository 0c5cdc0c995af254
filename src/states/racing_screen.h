// The racing screen: keys and the gamepad steer the rider, the simulation runs, the
// terrain's sliding sound follows the surface, and the race frame is drawn.
#pragma once

#include <string>

#include "app/state.h"
#include "states/race_scene.h"

// The sliding sound of the surface under the rider; a change must last 0.15 s before the
// sound follows it, so that crossing a narrow patch does not flutter.
struct TerrainSound {
  int candidate = -1, current = -1, playing = -1;  // effect indices; -1 for none
  float stableFor = 0;                             // seconds the candidate has been seen

  void Update(int underRider, float dt);
  void Reset();
};

class CRacing : public State {
 public:
  explicit CRacing(RaceScene& scene) : scene_(scene) {}
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnJoystickAxis(int axis, float value) override;
  void OnJoystickButton(int button, bool pressed) override;
  void OnFocusLost() override;
  void OnLeave() override;

  const RaceDrawSwitches& Switches() const { return switches_; }

 private:
  bool HeldKey(GameKey key, bool down);
  void PressedKey(GameKey key);
  void Abort();
  void SetViewMode(int mode);
  void UpdateTerrainSound(float dt);
  void CheckRaceOver(float dt);
  void LogFrame();

  RaceScene& scene_;
  RaceDrawSwitches switches_;
  TerrainSound sound_;
};

// Sets each effect's volume for the race from the sound volume option.
void ApplyRaceSoundVolumes();
// No key held, no stick pushed, no steering, paddling, braking or jump under way; the
// stick's last value is kept (it is read only while the stick steers).
void ClearRacingInput(RaceSession& race);
// The rider back at the course's start point with a fresh simulation state, as the race
// proper begins after the intro; the camera carries on from the intro.
void PlaceAtCourseStart(RaceSession& race);
