// The racing screen: keys and the gamepad steer the rider, the simulation runs, the
// terrain's sliding sound follows the surface, and the race frame is drawn.
#pragma once

#include <string>

#include "app/state.h"
#include "states/race_scene.h"
#include "states/replay_playback.h"

// The sliding sound of the surface under the rider; a change must last 0.15 s before the
// sound follows it, so that crossing a narrow patch does not flutter.
struct TerrainSound {
  int candidate = -1, current = -1, playing = -1;  // effect indices; -1 for none
  float stableFor = 0;                             // seconds the candidate has been seen

  void Update(int underRider, float dt);
  // The playing sound's volume and pitch follow the rider's speed (metres per second).
  void FollowSpeed(double speed) const;
  void Reset();
};

// The share of the slide's volume at a speed in metres per second: silent at a standstill,
// rising to its loudest (0.14) at 20 m/s (72 km/h).
float SlideLevel(double speed);
// The slide's pitch at a speed: 0.75 at a standstill up to 1.25 at 30 m/s and beyond.
float SlidePitch(double speed);

// Why the racing screen is entered: each way in picks up the race differently.
enum class RacingEntry {
  Start,       // the countdown is over: the race proper begins at the course's start
  Resume,      // back from the pause: the race goes on as it stood
  AfterReset,  // back from putting the rider on the course: the race goes on from there
};

class CRacing : public State {
 public:
  explicit CRacing(RaceScene& scene) : scene_(scene) {}
  // Asks for the racing screen, entered for `why`.
  void Enter(RacingEntry why);
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnJoystickAxis(int axis, float value) override;
  void OnJoystickButton(int button, bool pressed) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;
  void OnMouseMotion(int dx, int dy) override;
  void OnMouseWheel(int steps) override;
  void OnFocusLost() override;
  void OnLeave() override;

  const RaceDrawSwitches& Switches() const { return switches_; }
  const ReplayPlayback& Playback() const { return playback_; }

 private:
  void TakeHeldInput();
  bool HeldKey(GameKey key, bool down);
  void PressedKey(GameKey key);
  void PressedAction(int action);
  void Abort();
  void SetViewMode(int mode);
  void UpdateTerrainSound(float dt);
  void LogFrame();
  // A replay played back (racing_playback.cpp).
  void StartPlayback();
  void RestartPlayback();
  bool PlayRaceFrame(bool heard);
  void SeekPlayback(long frame);
  void PlaybackFrame(float timeStep);
  void LeavePlayback();

  RaceScene& scene_;
  RacingEntry entry_ = RacingEntry::Resume;  // the way in asked for, until entered
  RaceDrawSwitches switches_;
  TerrainSound sound_;
  ReplayPlayback playback_;
  RacerBody playbackBody_;  // the rider and the camera as the replay's racing began
  CameraSettings playbackCamera_;
  long loggedFrames_ = 0;  // race frames of the replay already in the race log
};

// "Go!" over the first beat of the race (raceTime in seconds), as the countdown ends.
void DrawGo(double raceTime);
// Sets each effect's volume for the race from the sound volume option.
void ApplyRaceSoundVolumes();
// No key held, no stick pushed, no steering, paddling, braking or jump under way; the
// stick's last value is kept (it is read only while the stick steers). The race's start
// then takes what the player holds (CRacing::TakeHeldInput).
void ClearRacingInput(RaceSession& race);
// The rider back at the course's start point with a fresh simulation state, as the race
// proper begins after the intro; the camera carries on from the intro.
void PlaceAtCourseStart(RaceSession& race);
