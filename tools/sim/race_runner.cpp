#include "race_runner.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "character/character_model.h"
#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "race/collision.h"
#include "race/physics.h"
#include "race/race_step.h"
#include "world/course.h"
#include "world/environment.h"

namespace {

bool ValidControls(const std::string& s) {
  if (s == "-") return true;
  if (s.empty()) return false;
  for (char c : s) {
    if (std::string("LRPBJT").find(c) == std::string::npos) return false;
  }
  return true;
}

bool LoadCharacter(const std::string& wanted, CCharacterModel& model, std::string& error) {
  CSPList list;
  if (!list.Load(g_settings.char_dir, "characters.lst") || list.Count() == 0) {
    error = "no characters in " + g_settings.char_dir;
    return false;
  }
  std::string dir = wanted.empty() ? SPGetString(list.Line(0), "dir", "") : wanted;
  if (!model.LoadShape(JoinPath(g_settings.char_dir, dir), "shape.lst")) {
    error = "cannot load the character " + dir;
    return false;
  }
  return true;
}

void PrintFrame(std::ostream& out, long frame, const RacerBody& b) {
  char line[512];
  std::snprintf(line, sizeof line, "%ld,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%d,%d,%d\n", frame,
                static_cast<double>(g_context.race_time), b.position.x, b.position.y, b.position.z,
                b.velocity.x, b.velocity.y, b.velocity.z, b.velocity.Length(), g_context.herring,
                b.airborne ? 1 : 0, g_context.finished ? 1 : 0);
  out << line;
}

}  // namespace

bool ParseControlScript(const std::string& text, ControlScript& script, std::string& error) {
  std::istringstream in(text);
  std::string line;
  long lineNumber = 0, lastFrame = -1;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    long frame = -1;
    std::string held, extra;
    if (!(fields >> frame) || !(fields >> held) || (fields >> extra) || frame < 0 ||
        !ValidControls(held) || frame <= lastFrame) {
      error = "line " + std::to_string(lineNumber) +
              ": expected 'FRAME CONTROLS' with ascending frames and " +
              "controls from L R P B J T or '-', got '" + line + "'";
      return false;
    }
    lastFrame = frame;
    script[frame] = held;
  }
  return true;
}

void ApplyControlString(const std::string& held, RacingControls& c) {
  auto has = [&](char k) { return held.find(k) != std::string::npos; };
  c.left = has('L');
  c.right = has('R');
  c.paddle = has('P');
  c.brake = has('B');
  c.jump = has('J');
  c.trick = has('T');
}

bool ParseRunnerArgs(int argc, char** argv, RunnerOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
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
      o.dt = std::strtod(argv[++i], nullptr);
    } else if (hasValue && a == "--input") {
      o.inputFile = argv[++i];
    } else if (hasValue && a == "--character") {
      o.character = argv[++i];
    } else {
      error = "unknown or incomplete argument '" + a + "'";
      return false;
    }
  }
  if (o.dataDir.empty() || o.course.empty()) error = "--data-dir and --course are required";
  if (o.frames < 0 || !(o.dt > 0)) error = "--frames must be 0 or more and --dt above 0";
  return error.empty();
}

int RunRace(const RunnerOptions& o, std::ostream& out, std::ostream& err) {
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
  SetDataFolders(o.dataDir);
  LoadLocations();
  LoadTerrainTypes();
  LoadObjectTypes();
  LoadCourseGroups();
  const CourseEntry* course = FindCourse(o.course);
  if (course == nullptr) error = "no course '" + o.course + "' (GROUP/DIR) in the data folder";
  CCharacterModel model;
  ResetGameContext();
  g_course = CourseWorld{};  // a fresh load, whatever ran before in this process
  g_context.course_settings.mirrored = o.mirrored;
  if (course == nullptr || !LoadCourse(*course, g_context.course_settings) ||
      !LoadCharacter(o.character, model, error)) {
    err << "glissade-sim: " << (error.empty() ? "the course did not load" : error) << "\n";
    return 1;
  }
  RacerBody body;
  InitRacerBody(body);
  body.position = {g_course.start.x, 0, g_course.start.z};
  PlaceAtStart(body);
  ResetCollisionCache();
  ClearRaceOverRequest();

  RacingControls controls;
  out << "frame,time,x,y,z,vx,vy,vz,speed,herring,airborne,finished\n";
  for (long k = 0; k < o.frames; ++k) {
    if (auto it = script.find(k); it != script.end()) ApplyControlString(it->second, controls);
    SimulateRaceFrame(body, model, controls, static_cast<float>(o.dt));
    PrintFrame(out, k, body);
    if (RaceOverRequested()) break;
  }
  return 0;
}
