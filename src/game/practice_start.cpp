/*
 * Fills the game context for a practice race (game type 0) from one course and its conditions,
 * clearing the race and clamping light, snow and wind into 0..3.
 */
#include "game/practice_start.h"

#include <algorithm>

#include "game/game_context.h"

void StartPractice(const CourseEntry& course, const PracticeConditions& conditions) {
  g_context.game_type = 0;
  g_context.race.clear();
  g_context.course = CourseKey(course);
  g_context.course_settings.mirrored = conditions.mirrored;
  g_context.ghost = conditions.ghost;
  g_context.light = std::clamp(conditions.light, 0, 3);
  g_context.snow = std::clamp(conditions.snow, 0, 3);
  g_context.wind = std::clamp(conditions.wind, 0, 3);
  g_context.theme = course.theme;
}
