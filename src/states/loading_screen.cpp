#include "states/loading_screen.h"

#include <cstdio>

#include "app/game_main.h"
#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/game_context.h"
#include "gui/hud.h"
#include "gui/menu_snow.h"
#include "gui/menu_style.h"
#include "race/race_loading.h"
#include "render/render_mode.h"
#include "states/screens.h"
#include "world/course.h"
#include "world/environment.h"

void CLoading::Load(RaceOrigin from) {
  origin_ = from;
  RequestState(*this);
}

void CLoading::OnEnter() {
  PlayMusic("loading");
}

void CLoading::DrawLoadingText(float dt) {
  ScopedRenderMode mode(MenuScreen);
  ClearToBackground();
  UpdateAndDrawMenuSnow(dt);
  DrawCentredPicture(0, 40, 0.35f);
  DrawMenuFrame();
  const unsigned size = MenuFontSize(28);
  const CourseEntry* course = ContextCourse();
  std::string title = Text(kTextLoading) + " '" + (course != nullptr ? course->name : "") + "'";
  DrawCentredLine(g_screen.height * 60 / 100, title, size, colors::HighlightYellow);
  DrawCentredLine(g_screen.height * 70 / 100, Text(kTextPleaseWait), size, colors::White);
}

// The whole work happens in the first frame, after its picture is drawn.
void CLoading::OnFrame(float dt) {
  DrawLoadingText(dt);
  if (LoadChosenRace()) {
    RequestState(g_intro);
  } else {
    LoadFailed();
  }
}

bool CLoading::LoadChosenRace() {
  const CourseEntry* course = ContextCourse();
  if (course == nullptr) return false;
  RaceOptions options = ChosenRaceOptions();
  g_context.course_settings.reloadItems = false;  // the trees regrow with this load only
  if (!LoadRace(scene_.session, ChosenRaceSetup(scene_), options).empty()) return false;
  g_context.location = course->environment;
  LoadRaceGhost(scene_.ghost, scene_.replay.playing);
  PrebakeHudFonts();
  return true;
}

// A race of a game started for one race from the command line (racing again included) ends
// the game with an error; one chosen in the menus goes back to where it was chosen.
void CLoading::LoadFailed() {
  const std::string what = g_context.course.empty() ? "no course chosen" : g_context.course;
  LogMessage("cannot load the race", what);
  if (g_program.practice.has_value() || origin_ == RaceOrigin::CommandLine) {
    std::fprintf(stderr, "glissade: cannot load the course %s\n", what.c_str());
    RequestQuitWithStatus(1);
    return;
  }
  switch (origin_) {
    case RaceOrigin::CommandLine:  // ended above
      break;
    case RaceOrigin::Practice:
      g_raceSelect.ShowLoadFailure(what);
      RequestState(g_raceSelect);
      break;
    case RaceOrigin::Cup:
      g_event.Enter(CupEntry::Back);
      break;
    case RaceOrigin::Replays:
      g_replays.Enter(ReplaysEntry::Back);
      break;
    case RaceOrigin::RaceOver:
      RequestState(g_gameOver);
      break;
  }
}
