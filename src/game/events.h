// The cups: events group cups, cups group races with fixed conditions and three levels of
// requirements. Read from "events.lst" in the courses folder; one record a line:
//   [struct]0 a race:  [race] key, [group], [course] (its folder), [light] sunny, cloudy,
//                      evening or night, [snow] and [wind] 0..3, [theme], [time] three
//                      limits in seconds, [herring] three counts (levels 0, 1 and 2)
//   [struct]1 a cup:   [cup] id, [name], [desc], [num] N, then [1] .. [N] race keys
//   [struct]2 an event: [event] key, [name], [num] N, then [1] .. [N] cup ids
//
// What cannot be raced never reaches the catalogue: a race whose course or light is
// unknown or whose limits cannot be read is left out, a cup naming such a race (or none)
// is dropped, and an event left without cups is dropped. Every drop is logged.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/sp_list.h"

struct CourseEntry;

struct CRaceDef {
  std::string key;               // [race]
  std::string group, dir;        // the course, by its group and folder
  int light = 0;                 // 0 sunny, 1 cloudy, 2 evening, 3 night
  int snow = 0;                  // 0..3
  int wind = 0;                  // 0..3
  std::array<int, 3> herring{};  // herring required for levels 0, 1, 2
  std::array<double, 3> time{};  // time limits in seconds for levels 0, 1, 2
  int theme = -1;                // racing music theme, -1 for none
};

struct CCupDef {
  std::string id;  // [cup]: what the players file records for a won cup
  std::string name = "unknown";
  std::string desc;
  std::vector<const CRaceDef*> races;  // in driving order; never empty
  bool unlocked = false;               // for the current player, set by UnlockCups
};

struct CEventDef {
  std::string key;
  std::string name = "unknown";
  std::vector<CCupDef*> cups;  // in order; never empty
};

// The catalogue, one for the whole run. The vectors are filled once per load and not
// resized afterwards, so the pointers between them stay valid until the next load.
struct EventCatalogue {
  std::vector<CRaceDef> races;
  std::vector<CCupDef> cups;
  std::vector<CEventDef> events;
  ListIndex raceIndex, cupIndex, eventIndex;  // each key -> position in its own vector
};

extern EventCatalogue g_events;

// Empties the catalogue and reads "events.lst" from g_settings.courses_dir; the courses
// must be loaded first. False (logged) when the file cannot be read.
bool LoadEvents();

const CRaceDef* FindRace(const std::string& key);
CCupDef* FindCup(const std::string& id);
const CEventDef* FindEvent(const std::string& key);
// The game context's cup and race in the catalogue; nullptr when none is chosen or the
// catalogue no longer holds it.
CCupDef* ContextCup();
const CRaceDef* ContextRace();
// The race's course in the course catalogue, or nullptr. Looked up on every call, so a
// reloaded course catalogue (a new language) is followed; the current group is untouched.
const CourseEntry* RaceCourse(const CRaceDef& race);

// The game context for driving `race` of the current cup: a cup race (game type 1) on the
// race's course under its conditions, never mirrored and on the course's own objects,
// whatever the practice screen chose. False (logged) when its course is gone.
bool PrepareCupRace(const CRaceDef& race);

// Whether `unlocked` (blank-separated cup ids) holds `id` as a whole word.
bool HasCupId(const std::string& unlocked, const std::string& id);
// `unlocked` with " id" appended, unless it already holds the id.
std::string WithCupId(const std::string& unlocked, const std::string& id);

// Sets every cup's unlocked flag for a player whose won cups are `unlocked`: the first cup
// of each event is open, and each won cup opens itself and the next one of its event.
void UnlockCups(const std::string& unlocked);
// Records `cup` as won by the current player and writes the players file. False when
// there is no current player or the file is not written.
bool AddPassedCup(const CCupDef& cup);
