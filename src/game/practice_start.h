// Starting a practice race: the one place that turns a chosen course and its conditions
// into the game context, for the practice screen and the command line alike.
#pragma once

#include "world/course.h"

struct PracticeConditions {
  int light = 0;  // 0 sunny, 1 cloudy, 2 evening, 3 night
  int snow = 0;   // 0 none .. 3 a lot
  int wind = 0;   // 0 none .. 3 blustery
  bool mirrored = false;
  bool ghost = true;  // the player's ghost of the course rides along when there is one
};

// A practice race (game type 0) on `course` under `conditions`, raced to the course's own
// music theme. Values outside their ranges are clamped into them.
void StartPractice(const CourseEntry& course, const PracticeConditions& conditions);
