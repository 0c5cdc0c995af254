// The one record of the current game: who plays with which character, on which course and
// under which conditions, and what the race produced.
#pragma once

#include <string>

#include "math/vec_math.h"
#include "world/course.h"

struct CGameContext {
  int game_type = 0;  // 0 practice, 1 cup
  // mirrored, reloadItems, tree_size and tree_variation: how the course is loaded.
  CourseLoadSettings course_settings;
  // The current player: an index into the player list, which only grows while the game
  // runs (-1 until one is chosen; a new load of the players clears it).
  int player = -1;
  // The chosen character by its folder name ("" for the first one of the list).
  std::string character;
  int player_index = 0;  // the player pre-selected on the player selection
  // The cup ridden and its race driven by their keys in the event catalogue, the course to
  // race as GROUP/DIR in the course catalogue; "" for none. Kept as keys, since the
  // catalogues can be loaded again (a new language rebuilds the courses'): ContextCup(),
  // ContextRace() and ContextCourse() find them as the catalogues are now.
  std::string cup, race;
  std::string course;
  int location = 0;
  int light = 0;      // 0 sunny, 1 cloudy, 2 evening, 3 night
  int snow = 0;       // 0 none .. 3 a lot
  int wind = 0;       // 0 none .. 3 blustery
  bool ghost = true;  // a practice race: the player's ghost of the course rides along if any
  int theme = 0;
  int score = 0;
  int race_result = -1;
  bool race_aborted = false;
};

extern CGameContext g_context;

// Back to the values at program start.
void ResetGameContext();
// The context's course in the course catalogue; nullptr when none is chosen or the
// catalogue no longer holds it.
const CourseEntry* ContextCourse();
