/*
 * Writes and reads replay files: a header record, then one record per event, in the bracketed list
 * format that CSPList reads. Doubles are written in C hexadecimal so they read back bit for bit.
 * ParseReplay checks the header, parses every later record and requires their count to match the
 * header's. During a race BeginReplayStep and EndReplayStep bracket each step, recording the
 * controls and wind before it and the clock, position and orientation after it; ApplyReplayEvent
 * feeds events back into a RaceSession. CourseFingerprint and CourseObjectsHash hash the course
 * files and the placed objects so a replay can be matched to its course.
 */
#include "race/replay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/files.h"
#include "data/sp_list.h"
#include "race/physics.h"
#include "race/race_log.h"
#include "world/course.h"
#include "world/course_objects.h"

namespace {

// ParseHeader refuses any header whose [replay] value is not this number.
constexpr int kReplayFormat = 1;
constexpr const char* kControlLetters = "LRPBJT";

// Exact text of a double: C hexadecimal floating point.
std::string Exact(double v) {
  // %a prints the double in hexadecimal, which strtod reads back to the same bits.
  char text[64];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

std::string ExactList(std::initializer_list<double> values) {
  std::string text;
  for (double v : values) text += (text.empty() ? "" : " ") + Exact(v);
  return text;
}

// `count` finite numbers separated by spaces, nothing else.
bool ParseNumbers(const std::string& text, double* out, int count) {
  // strtod skips leading whitespace and reads the hexadecimal form that Exact writes. Only spaces
  // may follow the last number: "1 2 " parses as two numbers, while "1,2" and "1 2 x" fail, and
  // inf or nan fail as not finite.
  const char* p = text.c_str();
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    out[i] = std::strtod(p, &end);
    if (end == p || !std::isfinite(out[i])) return false;
    p = end;
  }
  while (*p == ' ') ++p;
  return *p == '\0';
}

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // FNV-1a order: each byte is xored into the hash first, then the hash is multiplied.
  for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

std::string Hex64(std::uint64_t h) {
  char text[17];
  // Sixteen zero-padded hex digits, the length ParseHeader demands of the fingerprint and objects
  // values.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Values of a list file cannot hold brackets or '#'.
std::string Clean(std::string s) {
  for (char& c : s) {
    // Each such character becomes '_', so "a[b]" becomes "a_b_"; a line break would split the
    // record in two.
    if (c == '[' || c == ']' || c == '#' || c == '\n' || c == '\r') c = '_';
  }
  return s;
}

std::string HeaderLine(const ReplayHeader& h, std::size_t events) {
  std::string line = "*[replay]" + std::to_string(kReplayFormat) + "[version]" + Clean(h.version) +
                     "[course]" + Clean(h.course) + "[fingerprint]" + h.fingerprint + "[objects]" +
                     h.objects + "[character]" + Clean(h.character) + "[player]" + Clean(h.player);
  line += "[mirrored]" + std::to_string(h.mirrored ? 1 : 0) + "[light]" + std::to_string(h.light) +
          "[snow]" + std::to_string(h.snow) + "[wind]" + std::to_string(h.wind) + "[tree_size]" +
          std::to_string(h.treeSize) + "[tree_variation]" + std::to_string(h.treeVariation) +
          "[seed]" + std::to_string(h.seed) + "[time]" + Exact(h.time) + "[finished]" +
          std::to_string(h.finished ? 1 : 0) + "[events]" + std::to_string(events);
  // Herring and score are written only when set; the parser reads an absent one as -1.
  if (h.herring >= 0) line += "[herring]" + std::to_string(h.herring);
  if (h.score >= 0) line += "[score]" + std::to_string(h.score);
  return line;
}

std::string StepLine(const ReplayEvent& e) {
  const RacingControls& c = e.controls;
  std::string keys;
  const bool held[] = {c.left, c.right, c.paddle, c.brake, c.jump, c.trick};
  for (int i = 0; i < 6; ++i) {
    if (held[i]) keys += kControlLetters[i];
  }
  // [s] and [k] always come first; [w], [a] and [g] appear only when the wind blows, analog
  // steering is in use or a pad stroke is on; [t], [p] and [q] (x y z w) always come last.
  std::string line = "*[s]" + Exact(e.dt) + "[k]" + (keys.empty() ? "-" : keys);
  if (e.wind.on)
    line += "[w]" + ExactList({e.wind.velocity.x, e.wind.velocity.y, e.wind.velocity.z});
  if (c.analogSteering) line += "[a]" + Exact(c.analogValue);
  if (c.padPaddle || c.padBrake)
    line += std::string("[g]") + (c.padPaddle ? "P" : "") + (c.padBrake ? "B" : "");
  line += "[t]" + Exact(e.time) + "[p]" + ExactList({e.position.x, e.position.y, e.position.z});
  const Quat& q = e.orientation;
  return line + "[q]" + ExactList({q.x, q.y, q.z, q.w});
}

std::string EventLine(const ReplayEvent& e) {
  switch (e.kind) {
    case ReplayEventKind::Step:
      return StepLine(e);
    case ReplayEventKind::Resume:
      return "*[resume]";
    case ReplayEventKind::Restart:
      return "*[restart]";
    case ReplayEventKind::Reset:
      return "*[reset]" + ExactList({e.point.x, e.point.z});
    case ReplayEventKind::Clock:
      return "*[clock]" + Exact(e.dt);
  }
  // Reached only with a kind outside the switch, which gives an empty record.
  return {};
}

bool Starts(const std::string& line, const char* prefix) {
  return line.rfind(prefix, 0) == 0;
}

// A race step of 0 to 1 s, as a float (the racing screen's step is a float).
bool ParseStepLength(const std::string& text, float& out) {
  // The length must lie within 0..1 s and be exactly a float. Exact of a float dt reads back
  // equal, but a text such as 0.1 fails, since (float)0.1 differs from 0.1.
  double v = 0;
  if (!ParseNumbers(text, &v, 1) || !(v >= 0 && v <= 1)) return false;
  out = static_cast<float>(v);
  return static_cast<double>(out) == v;
}

bool ParseKeys(const std::string& keys, const std::string& pad, RacingControls& c) {
  // "-" stands for no keys and an empty field is refused; duplicates such as "LL" pass.
  if (keys != "-") {
    if (keys.empty()) return false;
    for (char k : keys) {
      if (std::string(kControlLetters).find(k) == std::string::npos) return false;
    }
  }
  for (char k : pad) {
    if (k != 'P' && k != 'B') return false;
  }
  // Applied only once every letter is valid, so a refused record leaves c untouched.
  ApplyControlString(keys, c);
  c.padPaddle = pad.find('P') != std::string::npos;
  c.padBrake = pad.find('B') != std::string::npos;
  return true;
}

bool ParseStep(const std::string& line, ReplayEvent& e) {
  double v[4];
  if (!ParseStepLength(SPRawValue(line, "s"), e.dt)) return false;
  if (!ParseKeys(SPRawValue(line, "k"), SPRawValue(line, "g"), e.controls)) return false;
  // Wind and analog steering are optional tags; without them e keeps its default wind and steering
  // flag.
  if (SPFindTag(line, "w") >= 0) {
    if (!ParseNumbers(SPRawValue(line, "w"), v, 3)) return false;
    e.wind = {true, {v[0], v[1], v[2]}};
  }
  if (SPFindTag(line, "a") >= 0) {
    if (!ParseNumbers(SPRawValue(line, "a"), v, 1) || std::fabs(v[0]) > 1) return false;
    e.controls.analogSteering = true;
    e.controls.analogValue = v[0];
  }
  if (!ParseNumbers(SPRawValue(line, "t"), v, 1)) return false;
  e.time = static_cast<float>(v[0]);
  if (!ParseNumbers(SPRawValue(line, "p"), v, 3)) return false;
  e.position = {v[0], v[1], v[2]};
  if (!ParseNumbers(SPRawValue(line, "q"), v, 4)) return false;
  e.orientation = {v[0], v[1], v[2], v[3]};
  return true;
}

bool ParseEvent(const std::string& line, ReplayEvent& e) {
  double v[2];
  if (Starts(line, "*[s]")) return ParseStep(line, e);
  // Resume and restart must be the whole record; any text after them makes the record damaged.
  if (line == "*[resume]") {
    e.kind = ReplayEventKind::Resume;
  } else if (line == "*[restart]") {
    e.kind = ReplayEventKind::Restart;
  } else if (Starts(line, "*[reset]")) {
    e.kind = ReplayEventKind::Reset;
    if (!ParseNumbers(SPRawValue(line, "reset"), v, 2)) return false;
    // A reset carries only x and z; applying it lets PlaceAtStart set the height.
    e.point = {v[0], 0, v[1]};
  } else if (Starts(line, "*[clock]")) {
    e.kind = ReplayEventKind::Clock;
    return ParseStepLength(SPRawValue(line, "clock"), e.dt);
  } else {
    return false;
  }
  return true;
}

bool InRange(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

// The header's values; false with `error` set when one is missing or out of range.
bool ParseHeader(const std::string& line, ReplayHeader& h, long& events, std::string& error) {
  // The format check comes first, so a file of another kind gets its own message.
  if (!Starts(line, "*[replay]") || SPGetInt(line, "replay", -1) != kReplayFormat) {
    error = "it is not a replay of this game (no '[replay]1' record first)";
    return false;
  }
  h.version = SPGetString(line, "version");
  h.course = SPGetString(line, "course");
  h.fingerprint = SPGetString(line, "fingerprint");
  h.objects = SPGetString(line, "objects");
  h.character = SPGetString(line, "character");
  h.player = SPGetString(line, "player");
  // Missing integers default to -1, which the range checks below reject; mirrored and finished
  // default to false.
  h.mirrored = SPGetInt(line, "mirrored", -1) == 1;
  h.light = SPGetInt(line, "light", -1);
  h.snow = SPGetInt(line, "snow", -1);
  h.wind = SPGetInt(line, "wind", -1);
  h.treeSize = SPGetInt(line, "tree_size", -1);
  h.treeVariation = SPGetInt(line, "tree_variation", -1);
  // The seed is not range-checked: absent or unreadable text reads as 0.
  h.seed = static_cast<unsigned>(std::strtoul(SPRawValue(line, "seed").c_str(), nullptr, 10));
  h.finished = SPGetInt(line, "finished", 0) == 1;
  // A negative herring or score collapses to -1, the mark for absent.
  h.herring = std::max(-1, SPGetInt(line, "herring", -1));
  h.score = std::max(-1, SPGetInt(line, "score", -1));
  events = std::strtol(SPRawValue(line, "events").c_str(), nullptr, 10);
  double time = -1;
  ParseNumbers(SPRawValue(line, "time"), &time, 1);
  h.time = static_cast<float>(time);
  // The course must contain '/' as GROUP/DIR; both hashes are checked only for their length of 16.
  if (h.version.empty() || h.course.find('/') == std::string::npos || h.fingerprint.size() != 16 ||
      h.objects.size() != 16 || !InRange(h.light, 0, 3) || !InRange(h.snow, 0, 3) ||
      !InRange(h.wind, 0, 3) || !InRange(h.treeSize, 1, 5) || !InRange(h.treeVariation, 1, 5) ||
      !(time >= 0) || events < 0) {
    error = "its header record lacks a value or has one out of range";
    return false;
  }
  return true;
}

}  // namespace

std::string ReplayGameVersion() {
  return GLISSADE_VERSION;
}

std::string FormatReplay(const Replay& replay) {
  std::string text = HeaderLine(replay.header, replay.events.size()) + "\n";
  for (const ReplayEvent& e : replay.events) text += EventLine(e) + "\n";
  return text;
}

bool ParseReplay(const std::string& text, Replay& replay, std::string& error) {
  CSPList list;
  list.AddText(text);
  // The replay is cleared first, so on failure it holds the header and the events read before the
  // bad record.
  replay = Replay{};
  long events = 0;
  if (list.Count() == 0) {
    error = "it is empty";
    return false;
  }
  if (!ParseHeader(list.Line(0), replay.header, events, error)) return false;
  for (std::size_t i = 1; i < list.Count(); ++i) {
    ReplayEvent e;
    if (!ParseEvent(list.Line(i), e)) {
      // Records count from 1, and the header is record 1.
      error = "record " + std::to_string(i + 1) + " is damaged";
      return false;
    }
    replay.events.push_back(e);
  }
  // The header's count catches a file cut short after a whole record, or one with extra records.
  if (static_cast<long>(replay.events.size()) != events) {
    error = "it holds " + std::to_string(replay.events.size()) + " of its " +
            std::to_string(events) + " records: the file is cut short or padded";
    return false;
  }
  return true;
}

bool LoadReplay(const std::string& path, Replay& replay, std::string& error) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    error = "cannot read " + path;
    return false;
  }
  if (!ParseReplay(text, replay, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool LoadReplayHeader(const std::string& path, ReplayHeader& header, std::string& error) {
  std::error_code code;
  // The error_code overload reports a missing path as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, code)) {
    error = "cannot read " + path;
    return false;
  }
  std::ifstream in(path);
  std::string first;
  // Only the first line is read, so a damaged event record further down goes unnoticed here.
  if (!std::getline(in, first)) {
    error = path + ": it is empty";
    return false;
  }
  long events = 0;
  if (!ParseHeader(first, header, events, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool SaveReplay(const std::string& path, const Replay& replay) {
  return WriteFileAtomic(path, FormatReplay(replay), "cannot write the replay ");
}

std::string CourseFingerprint(const std::string& folder) {
  std::uint64_t h = 14695981039346656037ull;
  // Each file adds its name, its byte count and its bytes. A missing file hashes as size 0, and
  // the same bytes under another name change the hash.
  for (const char* name : {"course.dim", "elev.png", "terrain.png", "items.lst", "trees.png"}) {
    std::string bytes;
    if (!ReadWholeFile(JoinPath(folder, name), bytes)) bytes.clear();
    const std::uint64_t size = bytes.size();
    h = Fnv(h, name, std::char_traits<char>::length(name));
    h = Fnv(h, &size, sizeof size);
    h = Fnv(h, bytes.data(), bytes.size());
  }
  return Hex64(h);
}

std::string CourseObjectsHash() {
  std::uint64_t h = 14695981039346656037ull;
  for (const TreeEntry& t : g_course.trees) {
    // Position, height, diameter and type of each tree, then of each item, are hashed as raw
    // doubles, so the result depends on their exact bits and on their order.
    const double v[] = {t.pos.x, t.pos.z, t.height, t.diam, static_cast<double>(t.type)};
    h = Fnv(h, v, sizeof v);
  }
  for (const ItemEntry& i : g_course.items) {
    const double v[] = {i.pos.x, i.pos.z, i.height, i.diam, static_cast<double>(i.type)};
    h = Fnv(h, v, sizeof v);
  }
  return Hex64(h);
}

std::string ReplayMismatch(const ReplayHeader& header, const std::string& courseFolder) {
  // The version is checked first, then the course files; the objects hash is not compared here. An
  // empty result means no mismatch was found.
  if (header.version != ReplayGameVersion()) {
    return "the replay was raced with version " + header.version + " of the game, this is " +
           ReplayGameVersion();
  }
  if (CourseFingerprint(courseFolder) != header.fingerprint) {
    return "the files of the course " + header.course + " have changed since the replay was raced";
  }
  return {};
}

void BeginReplayStep(Replay& replay, const RaceSession& race, float dt) {
  ReplayEvent e;
  e.dt = dt;
  e.controls = race.controls;
  // The charge start is left out of the record; ApplyReplayEvent keeps the race's own.
  e.controls.chargeStart = 0;
  e.wind = race.blowing;
  // An off wind is stored with zero velocity, so no leftover vector rides along with it.
  if (!e.wind.on) e.wind.velocity = {};
  replay.events.push_back(e);
}

void EndReplayStep(Replay& replay, const RaceSession& race) {
  // Fills only a step opened by BeginReplayStep; if another event was added since, nothing is
  // written.
  if (replay.events.empty() || replay.events.back().kind != ReplayEventKind::Step) return;
  ReplayEvent& e = replay.events.back();
  e.time = race.time;
  e.position = race.body.position;
  e.orientation = race.body.orientation;
  replay.header.time = race.time;
  // A course without a run-out ends the race on the finish line without `finished`.
  const bool onLine = -race.body.position.z >= g_course.play_length;
  // The course runs toward negative z: with play_length 500, z = -500 already counts as on the
  // line.
  replay.header.finished = race.finished || onLine;
}

void AddReplayEvent(Replay& replay, ReplayEventKind kind, float dt, Vec3 point) {
  ReplayEvent e;
  e.kind = kind;
  e.dt = dt;
  e.point = point;
  replay.events.push_back(e);
}

void ReleaseRaceControls(RaceSession& s) {
  RacerBody& b = s.body;
  b.turnFactor = b.turnAnimation = 0;
  // Clears the turn and the strokes under way as well as the held keys, so nothing from before the
  // pause acts on the next step.
  b.paddling = b.braking = b.jumping = b.charging = b.beginJump = false;
  const double analog = s.controls.analogValue;
  s.controls = RacingControls{};
  // Only the analog value survives; analogSteering itself is cleared.
  s.controls.analogValue = analog;
  s.controlsReleased = true;
}

void ApplyReplayEvent(RaceSession& race, const ReplayEvent& e) {
  switch (e.kind) {
    case ReplayEventKind::Step: {
      // The live charge start is kept, because the recorded controls carry 0 for it.
      const double chargeStart = race.controls.chargeStart;
      race.controls = e.controls;
      race.controls.chargeStart = chargeStart;
      race.blowing = e.wind;
      break;
    }
    case ReplayEventKind::Resume:
      ReleaseRaceControls(race);
      break;
    case ReplayEventKind::Restart:
      ReleaseRaceControls(race);
      // PlaceAtStart reseats the body at its current x and z at the start speed; unlike Reset, no
      // new point is taken.
      PlaceAtStart(race.body);
      break;
    case ReplayEventKind::Reset:
      race.body.position.x = e.point.x;
      race.body.position.z = e.point.z;
      PlaceAtStart(race.body);
      break;
    case ReplayEventKind::Clock:
      // Moves only the clock, which stays put after the finish.
      AdvanceRaceClock(race, e.dt);
      break;
  }
}
