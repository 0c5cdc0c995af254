/*
 * Puts each game global back to its value at program start, one after another: settings, screen,
 * message log and its output, course world, catalogues, game context, players, characters,
 * once-only messages and language 0's translations.
 */
#include "support/reset_globals.h"

#include <cstdio>

#include "data/message_log.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/characters.h"
#include "game/game_context.h"
#include "game/players.h"
#include "render/texture.h"
#include "world/course.h"

void ResetGameGlobals() {
  g_settings = CSettings{};
  g_screen = CScreen{};
  ClearMessageLog();
  SetMessageOutput(stdout);
  g_course = CourseWorld{};
  CourseGroups().clear();
  TerrainTypes().clear();
  ObjectTypes().clear();
  ResetGameContext();
  g_players = PlayerCatalogue{};
  g_characters.clear();
  ResetOnceMessages();
  LoadTranslations(0);
}
