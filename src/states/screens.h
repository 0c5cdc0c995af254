// The game's screens, one global instance each. The race screens share one race.
#pragma once

#include "app/state.h"
#include "states/controls_screen.h"
#include "states/credits_screen.h"
#include "states/event_screen.h"
#include "states/event_select_screen.h"
#include "states/game_config_screen.h"
#include "states/game_over_screen.h"
#include "states/help_screen.h"
#include "states/intro_screen.h"
#include "states/loading_screen.h"
#include "states/main_menu_screen.h"
#include "states/new_player_screen.h"
#include "states/paused_screen.h"
#include "states/race_scene.h"
#include "states/race_select_screen.h"
#include "states/racing_screen.h"
#include "states/regist_screen.h"
#include "states/replays_screen.h"
#include "states/reset_screen.h"
#include "states/score_screen.h"
#include "states/splash_screen.h"

// The race the race screens share.
extern RaceScene g_raceScene;
// Declares one global instance per screen. Code switches screens by handing one of these to
// RequestState or by calling it directly, as CReset calls g_racing.Enter.
extern CSplashScreen g_splashScreen;
extern CRegist g_regist;
extern CNewPlayer g_newPlayer;
extern CGameTypeSelect g_gameTypeSelect;
extern CEventSelect g_eventSelect;
extern CEvent g_event;
extern CRaceSelect g_raceSelect;
// g_loading.Load starts loading a race; the splash screen calls it for a race asked for on the
// command line.
extern CLoading g_loading;
extern CIntro g_intro;
// CReset enters racing here with RacingEntry::AfterReset once its second is up.
extern CRacing g_racing;
extern CPaused g_paused;
// Built on g_raceScene like the other race screens; its reset point comes from g_course's items
// and trees.
extern CReset g_reset;
extern CGameOver g_gameOver;
extern CScore g_score;
extern CReplays g_replays;
extern CGameConfig g_gameConfig;
extern CControls g_controls;
extern CCredits g_credits;
extern CHelp g_help;
