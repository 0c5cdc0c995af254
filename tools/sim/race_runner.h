// The headless race runner behind glissade-sim: loads a course and a character, then
// drives the simulation frame by frame from a script of held controls.
#pragma once

#include <istream>
#include <map>
#include <ostream>
#include <string>

#include "race/controls.h"
#include "race/race_session.h"

struct RunnerOptions {
  std::string dataDir;
  std::string course;  // GROUP/DIR
  long frames = 3600;
  double dt = 1.0 / 60;
  std::string inputFile;  // empty: no input
  bool mirrored = false;
  std::string character;   // folder of the character; empty: the first one
  int wind = 0;            // wind level 0 (none) .. 3 (blustery); it pushes the rider
  unsigned seed = 1;       // the race's seed: of the wind's walk and of generated trees
  std::string replayFile;  // a replay to run instead of a course and a script
  bool drive = false;      // take the controls from standard input as the race goes
};

// Held controls by the frame they start at. CONTROLS is a string over L R P B J T (left,
// right, paddle, brake, jump, trick) or "-" for none; a leading '!' lets go of the held
// controls and the strokes under way first, as the end of a pause does (the race log's mark).
using ControlScript = std::map<long, std::string>;

// Parses "FRAME CONTROLS" lines (frames ascending; '#' lines and empty lines skipped).
// False with `error` naming the line when a line is malformed.
bool ParseControlScript(const std::string& text, ControlScript& script, std::string& error);

// Parses the command line; false with `error` set when it cannot be understood.
bool ParseRunnerArgs(int argc, char** argv, RunnerOptions& options, std::string& error);
// Runs the race of a replay file and writes its race log, as the game writes it while the
// replay is raced or played; the exit status is 1 for a replay this data cannot run.
int RunReplay(const RunnerOptions& options, std::ostream& out, std::ostream& err);
// Runs the race with controls chosen as it goes, for riders that watch the course: each line
// of `in` is either "N CONTROLS" (hold CONTROLS for N frames, N from 1 to 3600; the N race
// log lines follow, fewer when the race ends, and then "over") or "place X Z VX VZ" (the
// rider set down on the ground at world X, Z, sliding at VX, VZ along the surface; "ok"
// follows). Output is flushed after every answer. The exit status is 2 for a line it
// cannot read, 1 when the course cannot be raced.
int RunDrive(const RunnerOptions& options, std::istream& in, std::ostream& out, std::ostream& err);
// Runs the race and writes the race log; returns the process exit status. With `race`,
// the race is run in it and left there as it ended.
int RunRace(const RunnerOptions& options, std::ostream& out, std::ostream& err,
            RaceSession* race = nullptr);
