// Replays: a race kept as what it was raced on and, frame by frame, what the simulation
// was given (time step, held controls, wind), so that playing it runs the same race bit for
// bit. Each racing frame also keeps where the rider ended up, which is what a ghost follows.
// A replay file is a list file: one header record, then one record per event.
#pragma once

#include <string>
#include <vector>

#include "race/controls.h"
#include "race/race_session.h"
#include "race/wind_model.h"

struct ReplayHeader {
  std::string version;      // of the game that raced it; another version is refused
  std::string course;       // GROUP/DIR
  std::string fingerprint;  // CourseFingerprint of the course's folder
  std::string objects;      // CourseObjectsHash of the loaded course
  std::string character;    // folder name; "" for the first of the list
  std::string player;       // who raced it (shown only)
  bool mirrored = false;
  int light = 0, snow = 0, wind = 0;  // 0..3 each
  int treeSize = 3, treeVariation = 3;
  unsigned seed = 0;      // the game's random seed when the race was raced
  float time = 0;         // race clock at the end, seconds
  bool finished = false;  // the finish line was passed
  int herring = -1;       // herring and score of the result; -1 when not known
  int score = -1;
};

enum class ReplayEventKind {
  Step,     // one racing frame: StepRace, then the clock
  Resume,   // racing again after the pause: controls released
  Restart,  // racing again after a reset: controls released, rider placed again
  Reset,    // the rider put down at `point` (x and z) by the reset screen
  Clock,    // the race clock advanced by `dt` outside racing (the reset screen)
};

struct ReplayEvent {
  ReplayEventKind kind = ReplayEventKind::Step;
  float dt = 0;             // Step and Clock
  RacingControls controls;  // Step: the held inputs in force (chargeStart unused)
  WindState wind;           // Step: the wind in force during the step
  Vec3 point;               // Reset
  float time = 0;           // Step: the race clock after the frame
  Vec3 position;            // Step: the rider after the frame
  Quat orientation{0, 0, 0, 1};
};

struct Replay {
  ReplayHeader header;
  std::vector<ReplayEvent> events;
};

// The version the game writes into its replays.
std::string ReplayGameVersion();

// The list-file text of a replay; floats that drive the race are written exactly.
std::string FormatReplay(const Replay& replay);
// Reads a replay's text; false with `error` naming what is wrong (a line, a missing value)
// for anything that is not a whole, well-formed replay.
bool ParseReplay(const std::string& text, Replay& replay, std::string& error);
bool LoadReplay(const std::string& path, Replay& replay, std::string& error);
// Only the header record of the replay file at `path` (a list of replays need not read
// whole races); false with `error` as LoadReplay gives it for a damaged header.
bool LoadReplayHeader(const std::string& path, ReplayHeader& header, std::string& error);
// Written atomically: a crash leaves the old file or the new one.
bool SaveReplay(const std::string& path, const Replay& replay);

// A hash (16 hex digits) of the files of a course folder that shape its race: course.dim,
// elev.png, terrain.png, items.lst and trees.png (missing ones count as empty).
std::string CourseFingerprint(const std::string& folder);
// A hash of the loaded course's trees and items (type, place and size): random object
// sizes of a course without an items list differ from load to load.
std::string CourseObjectsHash();

// Why the replay cannot be played on the current data, or "" when it can: another game
// version, or a course folder whose files are not the recorded ones.
std::string ReplayMismatch(const ReplayHeader& header, const std::string& courseFolder);

// Recording, from the racing screen or a runner: `BeginReplayStep` before StepRace (the
// controls and the current wind), `EndReplayStep` after the clock advanced.
void BeginReplayStep(Replay& replay, const RaceSession& race, float dt);
void EndReplayStep(Replay& replay, const RaceSession& race);
void AddReplayEvent(Replay& replay, ReplayEventKind kind, float dt = 0, Vec3 point = {});

// Playback: a Step event sets the controls and the wind (the caller then runs StepRace
// and the clock); the other events are applied whole.
void ApplyReplayEvent(RaceSession& race, const ReplayEvent& event);

// No key held, no stick pushed, no steering, paddling, braking or jump under way; the
// stick's last value is kept (it is read only while the stick steers).
void ReleaseRaceControls(RaceSession& race);
