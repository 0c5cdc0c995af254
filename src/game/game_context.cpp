#include "game/game_context.h"

CGameContext g_context;

void ResetGameContext() {
  g_context = CGameContext{};
}
