/*
 * Builds the global event catalogue from events.lst in three passes: races, then cups that point
 * at stored races, then events that point at stored cups, so each pass can only resolve keys the
 * pass before it kept. Each line is checked, and anything unusable is logged and left out, while a
 * repeated key overwrites the earlier record in place. Lookups go through the per-kind index maps.
 * A cup race's conditions are copied into the game context. A player's won cups are kept as a
 * blank-separated word list, and UnlockCups derives each cup's unlocked flag from it.
 */
#include "game/events.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <type_traits>

#include "audio/sound.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "game/players.h"
#include "world/course.h"

EventCatalogue g_events;

namespace {

// LightIndex returns the position in this table, so the order fixes the light value stored in
// races and in the context.
constexpr const char* kLightNames[4] = {"sunny", "cloudy", "evening", "night"};
// More entries than any cup or event sensibly lists; a larger [num] is a broken line.
constexpr int kMaxListed = 64;

void LogLine(const std::string& what, const std::string& line) {
  LogMessage("events.lst: " + what + ": ", line);
}

int LightIndex(const std::string& name) {
  for (int i = 0; i < 4; ++i) {
    if (name == kLightNames[i]) return i;
  }
  return -1;
}

// Exactly three numbers, each read whole; false for anything else.
template <typename T>
bool ReadThree(const std::string& text, std::array<T, 3>& out) {
  std::istringstream in(text);
  std::string word;
  int n = 0;
  while (in >> word) {
    // A fourth word fails at once, so extra values are rejected rather than ignored.
    if (n == 3) return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // end must stop on the terminator, so a word like "12abc" fails, and NaN or infinity fail as
    // well.
    if (end == word.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    // For an int array, "3 4.5 6" fails at 4.5 and "3 4 1e10" fails on the bound, while "3 4 6"
    // fills out with 3, 4 and 6.
    if (std::is_integral_v<T> && (v != std::floor(v) || std::fabs(v) > 1e9)) return false;
    out[static_cast<std::size_t>(n++)] = static_cast<T>(v);
  }
  // Fewer than three words, an empty value included, gives false; out may already hold the words
  // read before a failure.
  return n == 3;
}

int ClampedCondition(const std::string& line, const char* tag, const std::string& key) {
  const int v = SPGetInt(line, tag, 0);
  // [snow]5 becomes 3 and is logged; a missing tag reads as 0 and passes unlogged.
  const int clamped = std::clamp(v, 0, 3);
  if (clamped != v) LogLine("race " + key + ": " + tag + " clamped to 0..3", line);
  return clamped;
}

// One race line; false (logged) when it cannot be raced.
bool ReadRace(const std::string& line, CRaceDef& race) {
  race.key = SPGetString(line, "race");
  race.group = SPGetString(line, "group");
  race.dir = SPGetString(line, "course");
  if (race.key.empty()) {
    LogLine("a race without [race] is left out", line);
    return false;
  }
  // RaceCourse looks up "group/dir", so both parts must be non-empty before the lookup means
  // anything.
  if (race.group.empty() || race.dir.empty() || RaceCourse(race) == nullptr) {
    LogLine("race " + race.key + " is left out: unknown course", line);
    return false;
  }
  race.light = LightIndex(SPGetString(line, "light"));
  if (race.light < 0) {
    LogLine("race " + race.key + " is left out: unknown light", line);
    return false;
  }
  race.snow = ClampedCondition(line, "snow", race.key);
  race.wind = ClampedCondition(line, "wind", race.key);
  // A line without [theme] asks for the "normal" theme.
  race.theme = GetThemeIndex(SPGetString(line, "theme", "normal"));
  // All three limits must be read and positive; a zero or negative time leaves the race out.
  const bool times =
      ReadThree(SPRawValue(line, "time"), race.time) &&
      std::all_of(race.time.begin(), race.time.end(), [](double t) { return t > 0; });
  // No [herring] asks for none; a value that is there must be three counts.
  const bool herring =
      SPFindTag(line, "herring") < 0 ||
      (ReadThree(SPRawValue(line, "herring"), race.herring) &&
       std::all_of(race.herring.begin(), race.herring.end(), [](int h) { return h >= 0; }));
  if (!times || !herring) {
    LogLine("race " + race.key + " is left out: [time] needs three positive seconds and " +
                "[herring] three counts",
            line);
    return false;
  }
  return true;
}

// Adds `record` under its key; a repeated key replaces the earlier record (logged).
template <typename T>
void Store(std::vector<T>& records, ListIndex& index, std::string T::*keyField, T record,
           const std::string& line) {
  // The key is copied before record is moved, since after the move record.*keyField may no longer
  // hold it.
  const std::string key = record.*keyField;
  auto it = index.find(key);
  if (it != index.end()) {
    LogLine("the key " + key + " is repeated; the last line counts", line);
    // The earlier slot is reused, so the key keeps the position of its first line while holding
    // the last line's data.
    records[it->second] = std::move(record);
    return;
  }
  // The index stores the position that the push_back below is about to fill.
  index[key] = static_cast<unsigned>(records.size());
  records.push_back(std::move(record));
}

int ListedCount(const std::string& line, const std::string& owner) {
  const int n = SPGetInt(line, "num", 0);
  // [num]100 reads as 64; a negative count reads as 0, and the record is then dropped for listing
  // nothing.
  const int clamped = std::clamp(n, 0, kMaxListed);
  if (clamped != n) LogLine(owner + ": [num] clamped to " + std::to_string(clamped), line);
  return clamped;
}

bool ReadCup(const std::string& line, CCupDef& cup) {
  cup.id = SPGetString(line, "cup");
  // Won cups are saved as blank-separated words and HasCupId matches whole words, so an id with a
  // blank could never be found.
  if (cup.id.empty() || cup.id.find_first_of(" \t") != std::string::npos) {
    LogLine("a cup needs a one-word [cup] id; dropped", line);
    return false;
  }
  cup.name = SPGetText(line, "name", "unknown", kMaxNameBytes, "events.lst");
  cup.desc = SPGetText(line, "desc", "", kMaxDescriptionBytes, "events.lst");
  const int n = ListedCount(line, "cup " + cup.id);
  // One unknown race key drops the whole cup, whereas an event only skips the cups it cannot find.
  for (int i = 1; i <= n; ++i) {
    const std::string key = SPGetString(line, std::to_string(i));
    // The races vector is complete before the cup pass starts and is not resized after, so this
    // pointer stays valid until the next load.
    const CRaceDef* race = FindRace(key);
    if (race == nullptr) {
      LogLine("cup " + cup.id + " dropped: no race '" + key + "' for [" + std::to_string(i) + "]",
              line);
      return false;
    }
    cup.races.push_back(race);
  }
  if (cup.races.empty()) {
    LogLine("cup " + cup.id + " dropped: it has no races", line);
    return false;
  }
  return true;
}

// Cups that are not in the catalogue are left out of the event's list, which closes up.
bool ReadEvent(const std::string& line, CEventDef& event) {
  event.key = SPGetString(line, "event");
  if (event.key.empty()) {
    LogLine("an event without [event] is dropped", line);
    return false;
  }
  event.name = SPGetText(line, "name", "unknown", kMaxNameBytes, "events.lst");
  const int n = ListedCount(line, "event " + event.key);
  for (int i = 1; i <= n; ++i) {
    const std::string id = SPGetString(line, std::to_string(i));
    // The cups vector is complete before the event pass, so the pointer kept in the event stays
    // valid until the next load.
    CCupDef* cup = FindCup(id);
    if (cup == nullptr) {
      LogLine("event " + event.key + ": no cup '" + id + "' for [" + std::to_string(i) + "]", line);
    } else {
      event.cups.push_back(cup);
    }
  }
  if (event.cups.empty()) {
    LogLine("event " + event.key + " dropped: it has no cups", line);
    return false;
  }
  return true;
}

}  // namespace

const CourseEntry* RaceCourse(const CRaceDef& race) {
  return FindCourse(race.group + "/" + race.dir);
}

bool PrepareCupRace(const CRaceDef& race) {
  const CourseEntry* course = RaceCourse(race);
  if (course == nullptr) {
    LogMessage("the course of a cup race is not in the catalogue: ", race.group + "/" + race.dir);
    return false;
  }
  // Resetting course_settings to defaults keeps choices made for a practice race from carrying
  // over into the cup race.
  g_context.game_type = 1;
  g_context.race = race.key;
  g_context.course = CourseKey(*course);
  g_context.course_settings = CourseLoadSettings{};
  g_context.light = race.light;
  g_context.snow = race.snow;
  g_context.wind = race.wind;
  g_context.theme = race.theme;
  return true;
}

// Three passes, so that each kind of record can name the kind before it wherever it
// stands in the file.
bool LoadEvents() {
  // The catalogue is cleared first, so a failed read leaves it empty, and pointers from an earlier
  // load must not be used after this.
  g_events = EventCatalogue{};
  CSPList list;
  if (!list.Load(g_settings.courses_dir, "events.lst")) {
    LogMessage("could not load events.lst");
    return false;
  }
  EventCatalogue& c = g_events;
  for (const std::string& line : list) {
    CRaceDef race;
    // [struct] defaults to -1 when missing, so such a line matches no pass and is ignored without
    // a message.
    if (SPGetInt(line, "struct", -1) == 0 && ReadRace(line, race)) {
      Store(c.races, c.raceIndex, &CRaceDef::key, std::move(race), line);
    }
  }
  for (const std::string& line : list) {
    CCupDef cup;
    if (SPGetInt(line, "struct", -1) == 1 && ReadCup(line, cup)) {
      Store(c.cups, c.cupIndex, &CCupDef::id, std::move(cup), line);
    }
  }
  for (const std::string& line : list) {
    CEventDef event;
    if (SPGetInt(line, "struct", -1) == 2 && ReadEvent(line, event)) {
      Store(c.events, c.eventIndex, &CEventDef::key, std::move(event), line);
    }
  }
  return true;
}

const CRaceDef* FindRace(const std::string& key) {
  auto it = g_events.raceIndex.find(key);
  return it == g_events.raceIndex.end() ? nullptr : &g_events.races[it->second];
}

CCupDef* FindCup(const std::string& id) {
  auto it = g_events.cupIndex.find(id);
  return it == g_events.cupIndex.end() ? nullptr : &g_events.cups[it->second];
}

const CEventDef* FindEvent(const std::string& key) {
  auto it = g_events.eventIndex.find(key);
  return it == g_events.eventIndex.end() ? nullptr : &g_events.events[it->second];
}

CCupDef* ContextCup() {
  return g_context.cup.empty() ? nullptr : FindCup(g_context.cup);
}

const CRaceDef* ContextRace() {
  return g_context.race.empty() ? nullptr : FindRace(g_context.race);
}

bool HasCupId(const std::string& unlocked, const std::string& id) {
  // An empty id is refused outright, so WithCupId never appends a bare blank.
  if (id.empty()) return false;
  std::istringstream in(unlocked);
  std::string word;
  // Splitting on whitespace compares whole words, so "cup1" is not found inside "cup10".
  while (in >> word) {
    if (word == id) return true;
  }
  return false;
}

std::string WithCupId(const std::string& unlocked, const std::string& id) {
  if (id.empty() || HasCupId(unlocked, id)) return unlocked;
  // Example: "" and "a" gives " a"; the leading blank does no harm, since reading skips
  // whitespace.
  return unlocked + " " + id;
}

void UnlockCups(const std::string& unlocked) {
  // Every flag is cleared first, so a cup opened for an earlier player does not stay open.
  for (CCupDef& cup : g_events.cups) cup.unlocked = false;
  for (CEventDef& event : g_events.events) {
    for (std::size_t k = 0; k < event.cups.size(); ++k) {
      // Example: an event with cups A, B, C and unlocked "A" opens A as the first cup and B as the
      // one after a won cup, while C stays closed; a cup in several events is open if any of them
      // opens it.
      if (k == 0) event.cups[k]->unlocked = true;
      if (HasCupId(unlocked, event.cups[k]->id)) {
        event.cups[k]->unlocked = true;
        if (k + 1 < event.cups.size()) event.cups[k + 1]->unlocked = true;
      }
    }
  }
}

bool AddPassedCup(const CCupDef& cup) {
  const int p = g_context.player;
  // g_context.player is -1 until a player is chosen, and the index is checked against the list as
  // it is now.
  if (p < 0 || p >= static_cast<int>(g_players.players.size())) return false;
  std::string& unlocked = g_players.players[static_cast<std::size_t>(p)].unlocked;
  unlocked = WithCupId(unlocked, cup.id);
  // The answer is SavePlayers' answer, which is false for a partly read file; the won cup then
  // stays only in memory.
  return SavePlayers();
}
