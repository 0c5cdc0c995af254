// The ghost of a practice race: the player's best finished run of the course under the
// same mirroring, drawn see-through where it was at the same race time and compared with
// the racer at the checkpoints. It is only looked at: it never collides, collects nothing
// and leaves the race exactly as it would be without it.
#pragma once

#include <optional>
#include <string>

#include "character/character_model.h"
#include "race/ghost.h"

struct CourseEntry;
struct RaceSession;

// The ghost's opacity: enough to follow it, little enough to see the course through it.
inline constexpr float kGhostAlpha = 0.4f;
// How long the time against the ghost at a checkpoint stays on the HUD, in seconds.
inline constexpr float kGhostSplitShownFor = 3.0f;

struct RaceGhost {
  bool riding = false;  // a ghost rides along in this race
  // A run chosen to race against in the next race in place of the player's best (the run
  // just finished, or one from the replay list); taken by LoadRaceGhost.
  std::optional<Replay> chosen;
  Replay run;             // the recorded run it follows
  CCharacterModel model;  // its character, in a racing pose
  GhostSplits splits;
  GhostSplit shown;    // the last checkpoint passed against it
  float shownFor = 0;  // seconds `shown` stays on the HUD
};

// The ghost file of the current player for `course` (mirrored or not).
std::string PlayerGhostPath(const CourseEntry& course, bool mirrored);
// That ghost exists and can ride on the course as its files are now.
bool PlayerGhostUsable(const CourseEntry& course, bool mirrored);

// With the race's course and character loaded: the chosen run, or else the player's ghost,
// rides in a practice race that asked for it (the game context's `ghost`) when it is usable
// (a finished run on this course, mirrored as this race, raced with this game on the
// course's files as they are), never in a cup race or a replay played back
// (`playingReplay`).
void LoadRaceGhost(RaceGhost& ghost, bool playingReplay);
// A new race: no checkpoint passed, nothing shown.
void StartRaceGhost(RaceGhost& ghost);
// After a racing frame (the clock advanced): a checkpoint passed goes to the HUD.
void FollowRaceGhost(RaceGhost& ghost, const RaceSession& race);
// The HUD's time against the ghost shows `frameTime` seconds less.
void AgeGhostSplit(RaceGhost& ghost, float frameTime);
// The ghost where it was at race time `time`, over the scene drawn so far.
void DrawRaceGhost(RaceGhost& ghost, double time);
