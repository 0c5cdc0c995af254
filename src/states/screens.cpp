#include "states/screens.h"

#include "app/state_manager.h"
#include "render/graphics.h"

CSplashScreen g_splashScreen;
CRegist g_regist;
CNewPlayer g_newPlayer;
CGameTypeSelect g_gameTypeSelect;
CEventSelect g_eventSelect;
CEvent g_event;
CRaceSelect g_raceSelect;
CLoading g_loading;
CIntro g_intro;
CRacing g_racing;
CPaused g_paused;
CReset g_reset;
CGameOver g_gameOver;
CScore g_score;
CGameConfig g_gameConfig;
CCredits g_credits;
CHelp g_help;

void BlankScreen::OnFrame(float) {
  // The menu background blue (102, 153, 204).
  gfx::glClearColor(102 / 255.0f, 153 / 255.0f, 204 / 255.0f, 1.0f);
  gfx::Clear();
}

void BlankScreen::OnKey(GameKey k, bool release, int, int) {
  if (release || k != key::Escape) return;
  if (g_stateManager.previous != nullptr) {
    RequestState(*g_stateManager.previous);
  } else {
    RequestQuit();
  }
}
