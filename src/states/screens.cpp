/*
 * Defines one instance of each screen; the race screens are built on g_raceScene, so they share
 * one race.
 */
#include "states/screens.h"

#include "app/state_manager.h"
#include "gui/menu_style.h"
#include "render/graphics.h"

RaceScene g_raceScene;
CSplashScreen g_splashScreen;
CRegist g_regist;
CNewPlayer g_newPlayer;
CGameTypeSelect g_gameTypeSelect;
CEventSelect g_eventSelect;
CEvent g_event;
CRaceSelect g_raceSelect;
CLoading g_loading{g_raceScene};
CIntro g_intro{g_raceScene};
CRacing g_racing{g_raceScene};
CPaused g_paused{g_raceScene};
CReset g_reset{g_raceScene};
CGameOver g_gameOver{g_raceScene};
CScore g_score;
CGameConfig g_gameConfig;
CCredits g_credits;
CHelp g_help;

void BlankScreen::OnFrame(float) {
  ClearToBackground();
}

void BlankScreen::OnKey(GameKey k, bool release, int, int) {
  // Only an Escape press acts: it goes back to the previous state, or quits when there is none.
  if (release || k != key::Escape) return;
  if (g_stateManager.previous != nullptr) {
    RequestState(*g_stateManager.previous);
  } else {
    RequestQuit();
  }
}
