// The replay side of the race screens: the race being raced is recorded event by event,
// kept in the user folder's replays/ when it reaches the race-over screen, and a replay
// given on the command line is played back through the same screens.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

#include "race/replay.h"

struct RaceScene;

struct RaceReplay {
  Replay recording;        // the race on the screens now (also while one is played back)
  Replay playback;         // the replay being played; used only while `playing`
  bool playing = false;    // the race is a replay: the controls come from `playback`
  std::size_t next = 0;    // the next event of `playback`
  bool exhausted = false;  // every event has been played
  bool fromList = false;   // chosen in the replay list, which Escape goes back to
};

// Loads and checks the replay for `glissade --replay`: false with `error` when the file
// cannot be read, is damaged, or comes from another game version.
bool LoadReplayToPlay(const std::string& path, RaceReplay& replay, std::string& error);
// Once the catalogues are loaded: the replay's course and conditions go into the game
// context; "" when the race can be loaded, else why not (no such course, changed files).
std::string PrepareReplayRace(RaceReplay& replay);

// The race proper begins (the racing screen entered from the intro).
void BeginRaceRecording(RaceScene& scene);
// The racing screen entered again: after the pause (`placed` false) or a reset.
void RecordRaceResume(RaceScene& scene, bool placed);
// Before StepRace: while playing back, applies the events up to the next racing frame and
// returns its time step (or a negative value when the replay has ended); else records the
// controls and wind of the frame and returns `dt`.
float BeginReplayFrame(RaceScene& scene, float dt);
// After the clock advanced: where the rider ended up.
void EndReplayFrame(RaceScene& scene);
// The reset screen put the rider down at `point`, or advanced the clock by `dt`.
void RecordRacePlacement(RaceScene& scene, const Vec3& point);
void RecordRaceClock(RaceScene& scene, float dt);

// The race-over screen: the race's replay goes to replays/last.rpl in the user folder, and
// a finished practice run faster than the player's ghost of the course replaces it.
// Nothing is written for a replay being played back or a race without a racing frame.
void KeepRaceReplay(RaceScene& scene);
// Who races: the current player's name, "" before one is chosen (a race from the command
// line). Replays and ghosts are kept under it.
std::string RacePlayerName();
// A copy of the race's replay that the next race does not replace:
// GROUP-DIR-YYYYMMDD-HHMMSS.rpl in the replays folder, `when` in local time. Written
// atomically; false, with the reason logged, when it cannot be (or there is no race to keep).
bool KeepReplayCopy(const RaceScene& scene, std::time_t when, std::string& path);
// The folder of the replays in the user folder.
std::string ReplayFolder();
