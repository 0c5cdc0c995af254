/*
 * Runs headless races: ParseRunnerArgs fills RunnerOptions, then one of three runners loads a race
 * and writes a log header and one race-log line per frame. RunRace plays up to a fixed count of
 * frames under a control script from ParseControlScript. RunDrive steps frames or moves the rider
 * by commands read from a stream. RunReplay loads the recorded conditions, checks them against the
 * data folder and applies the recorded events. Bad scripts or commands give 2; a race or replay
 * that cannot be loaded gives 1.
 */
#include "race_runner.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "data/files.h"
#include "data/settings.h"
#include "race/physics.h"
#include "race/race_loading.h"
#include "race/race_log.h"
#include "race/race_session.h"
#include "race/replay.h"
#include "world/catalogue.h"
#include "world/course.h"

namespace {

// "-" or letters of L R P B J T, either after the '!' of a release.
bool ValidControls(std::string s) {
  // The '!' is stripped first, so "!LR" is checked as "LR" and "!-" as "-". A bare "!" leaves
  // nothing and fails. Repeated letters are accepted.
  if (!s.empty() && s[0] == '!') s.erase(0, 1);
  if (s == "-") return true;
  if (s.empty()) return false;
  for (char c : s) {
    if (std::string("LRPBJT").find(c) == std::string::npos) return false;
  }
  return true;
}

}  // namespace

bool ParseControlScript(const std::string& text, ControlScript& script, std::string& error) {
  std::istringstream in(text);
  std::string line;
  // With lastFrame at -1, frame 0 may be the first entry.
  long lineNumber = 0, lastFrame = -1;
  while (std::getline(in, line)) {
    ++lineNumber;
    // Lines ending in CRLF are read like LF lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    long frame = -1;
    std::string held, extra;
    // This refuses a missing field, a third field, a negative frame, unknown controls, and any
    // frame not above the previous one. So "0 L", "10 -", "10 R" fails on its third line.
    if (!(fields >> frame) || !(fields >> held) || (fields >> extra) || frame < 0 ||
        !ValidControls(held) || frame <= lastFrame) {
      error = "line " + std::to_string(lineNumber) +
              ": expected 'FRAME CONTROLS' with ascending frames and " +
              "controls from L R P B J T or '-' (after '!' for a release), got '" + line + "'";
      return false;
    }
    lastFrame = frame;
    script[frame] = held;
  }
  return true;
}

bool ParseRunnerArgs(int argc, char** argv, RunnerOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option that takes a value matches only if another argument follows. A trailing "--frames"
    // falls through to the unknown-argument error.
    bool hasValue = i + 1 < argc;
    if (a == "--mirrored") {
      o.mirrored = true;
    } else if (hasValue && a == "--data-dir") {
      o.dataDir = argv[++i];
    } else if (hasValue && a == "--course") {
      o.course = argv[++i];
    } else if (hasValue && a == "--frames") {
      o.frames = std::strtol(argv[++i], nullptr, 10);
    } else if (hasValue && a == "--dt") {
      // Text that is not a number reads as 0, which the --dt check below refuses.
      o.dt = std::strtod(argv[++i], nullptr);
    } else if (hasValue && a == "--input") {
      o.inputFile = argv[++i];
    } else if (hasValue && a == "--character") {
      o.character = argv[++i];
    } else if (hasValue && a == "--wind") {
      o.wind = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
    } else if (hasValue && a == "--replay") {
      o.replayFile = argv[++i];
    } else if (a == "--drive") {
      o.drive = true;
    } else if (hasValue && a == "--seed") {
      o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      error = "unknown or incomplete argument '" + a + "'";
      return false;
    }
  }
  // The checks run in order and each overwrites error, so only the last failing one is reported.
  // This first check demands exactly one of --course and --replay.
  if (o.dataDir.empty() || (o.course.empty() == o.replayFile.empty())) {
    error = "--data-dir and either --course or --replay are required";
  }
  if (o.drive && (o.course.empty() || !o.inputFile.empty())) {
    error = "--drive takes its controls from standard input: give --course, not --input";
  }
  // Written as !(dt > 0), so a NaN is refused too.
  if (o.frames < 0 || !(o.dt > 0)) error = "--frames must be 0 or more and --dt above 0";
  if (o.wind < 0 || o.wind > 3) error = "--wind must be 0 to 3";
  return error.empty();
}

namespace {

// The course and character of `o` loaded into `race`, the race started; "" or the reason
// it cannot be raced.
std::string PrepareRace(const RunnerOptions& o, RaceSession& race) {
  LoadCatalogue(o.dataDir);
  RaceOptions options = MakeRaceOptions(g_settings);
  options.scenery = false;
  // The two zero fields are the ones the replay path fills from the recorded light and snow.
  const RaceSetup setup{o.course, 0, 0, o.wind, o.mirrored, o.character, o.seed};
  std::string error = LoadRace(race, setup, options);
  if (error.empty()) StartRace(race);
  return error;
}

// One frame of the race, its line written; true when the race ended with it.
bool RunFrame(RaceSession& race, float dt, long frame, std::ostream& out) {
  // The race steps before its line is written, so the line for frame k shows the state after that
  // step.
  const bool over = AdvanceRaceFrame(race, dt);
  out << RaceLogLine(frame, race) << "\n";
  return over;
}

// The rider set down on the ground at (x, z), sliding along the surface at (vx, vz); the
// clock and the herring taken stay as they are.
void PlaceRider(RaceSession& race, double x, double z, double vx, double vz) {
  RacerBody& b = race.body;
  b.position = {x, 0, z};
  PlaceAtStart(b);
  const Vec3 n = GetSurfaceNormal(x, z);
  Vec3 v{vx, 0, vz};
  // The part of the velocity along the surface normal is removed. With n = (0, 0.8, 0.6) and v =
  // (0, 0, 10), Dot is 6 and the result is (0, -4.8, 6.4).
  b.velocity = v - n * Dot(v, n);
  b.forwardAxis = b.velocity;
  race.collisions.Forget();
}

}  // namespace

// If result is given, the caller keeps the raced session; otherwise a local one is used. The
// script is read and checked before any loading, so a bad file returns 2 without loading the
// course.
int RunRace(const RunnerOptions& o, std::ostream& out, std::ostream& err, RaceSession* result) {
  ControlScript script;
  std::string error;
  if (!o.inputFile.empty()) {
    std::string text;
    if (!ReadWholeFile(o.inputFile, text)) {
      err << "glissade-sim: cannot read " << o.inputFile << "\n";
      return 2;
    }
    if (!ParseControlScript(text, script, error)) {
      err << "glissade-sim: " << o.inputFile << ": " << error << "\n";
      return 2;
    }
  }
  RaceSession local;
  RaceSession& race = result != nullptr ? *result : local;
  error = PrepareRace(o, race);
  if (!error.empty()) {
    err << "glissade-sim: " << error << "\n";
    return 1;
  }
  const auto dt = static_cast<float>(o.dt);
  out << RaceLogHeader() << "\n";
  // With --frames 0 only the header is written. The loop stops early on the frame that ends the
  // race.
  for (long k = 0; k < o.frames; ++k) {
    // A script entry is applied just before the step of its own frame.
    if (auto it = script.find(k); it != script.end()) ApplyControlColumn(it->second, race);
    if (RunFrame(race, dt, k, out)) break;
  }
  return 0;
}

int RunDrive(const RunnerOptions& o, std::istream& in, std::ostream& out, std::ostream& err) {
  RaceSession race;
  const std::string error = PrepareRace(o, race);
  if (!error.empty()) {
    err << "glissade-sim: " << error << "\n";
    return 1;
  }
  const auto dt = static_cast<float>(o.dt);
  // std::endl flushes, so a program on the other end of a pipe gets each reply at once.
  out << RaceLogHeader() << std::endl;
  std::string line;
  long frame = 0;
  bool over = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string first, held, extra;
    double x = 0, z = 0, vx = 0, vz = 0;
    long n = 0;
    fields >> first;
    // "place" needs exactly four numbers. Any other form falls through to the count parse, where
    // "place" fails and gives the error.
    if (first == "place" && (fields >> x >> z >> vx >> vz) && !(fields >> extra)) {
      PlaceRider(race, x, z, vx, vz);
      out << "ok" << std::endl;
      continue;
    }
    std::istringstream count(first);
    // Each command steps 1 to 3600 frames: "60 LJ" applies L and J and then runs 60 frames.
    if (!(count >> n) || n < 1 || n > 3600 || !(fields >> held) || (fields >> extra) ||
        !ValidControls(held)) {
      err << "glissade-sim: expected 'N CONTROLS' or 'place X Z VX VZ', got '" << line << "'\n";
      return 2;
    }
    ApplyControlColumn(held, race);
    // Frame numbers continue across commands. Once the race is over, "over" is written and input
    // is no longer read.
    for (long k = 0; k < n && !over; ++k) over = RunFrame(race, dt, frame++, out);
    if (over) out << "over\n";
    out.flush();
    if (over) break;
  }
  return 0;
}

namespace {

// The replay's course loaded under its conditions, with its character; "" or the reason
// it cannot be.
std::string LoadReplayRace(const ReplayHeader& h, RaceSession& race) {
  const CourseEntry* course = FindCourse(h.course);
  if (course == nullptr) return "no course '" + h.course + "' (GROUP/DIR) in the data folder";
  std::string mismatch =
      ReplayMismatch(h, JoinPath(JoinPath(g_settings.courses_dir, course->group), course->dir));
  if (!mismatch.empty()) return mismatch;
  RaceOptions options = MakeRaceOptions(g_settings);
  options.scenery = false;
  options.treeSize = h.treeSize;
  options.treeVariation = h.treeVariation;
  const RaceSetup setup{h.course, h.light, h.snow, h.wind, h.mirrored, h.character, h.seed};
  const std::string error = LoadRace(race, setup, options);
  if (!error.empty()) return error;
  // Beyond the course files, the objects of the loaded course must hash to the recorded value.
  if (CourseObjectsHash() != h.objects) return "the course's objects are not the recorded ones";
  return {};
}

}  // namespace

int RunReplay(const RunnerOptions& o, std::ostream& out, std::ostream& err) {
  Replay replay;
  std::string error;
  if (!LoadReplay(o.replayFile, replay, error)) {
    err << "glissade-sim: cannot play the replay: " << error << "\n";
    return 1;
  }
  // The catalogue is loaded before LoadReplayRace, which looks the course up with FindCourse.
  LoadCatalogue(o.dataDir);
  RaceSession race;
  error = LoadReplayRace(replay.header, race);
  if (!error.empty()) {
    err << "glissade-sim: cannot play the replay: " << error << "\n";
    return 1;
  }
  StartRace(race);
  out << RaceLogHeader() << "\n";
  long frame = 0;
  // Every event is applied, but only Step events run a frame, each with its recorded dt, so frame
  // numbers count steps only.
  for (const ReplayEvent& e : replay.events) {
    ApplyReplayEvent(race, e);
    if (e.kind != ReplayEventKind::Step) continue;
    if (RunFrame(race, e.dt, frame++, out)) break;
  }
  return 0;
}
