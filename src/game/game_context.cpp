/*
 * Holds the single game context and resolves its course key on demand.
 */
#include "game/game_context.h"

CGameContext g_context;

void ResetGameContext() {
  g_context = CGameContext{};
}

const CourseEntry* ContextCourse() {
  return g_context.course.empty() ? nullptr : FindCourse(g_context.course);
}
