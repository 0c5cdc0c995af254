#include "states/splash_screen.h"

#include <cstdio>

#include "app/game_main.h"
#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/practice_start.h"
#include "render/render_mode.h"
#include "states/menu_text.h"
#include "states/screens.h"
#include "world/catalogue.h"
#include "world/course.h"

void CSplashScreen::OnEnter() {
  PlayMusic(g_settings.menu_music);
}

void CSplashScreen::Draw() {
  ScopedRenderMode mode(MenuScreen);
  ClearToBackground();
  const unsigned size = MenuFontSize(32);
  const int y = g_screen.height * 60 / 100;
  if (!error_.empty()) {
    DrawCentredLine(y, error_, size, colors::DarkRed);
  } else {
    DrawCentredLine(y, Text(kTextLoadingResources), size, colors::White);
    DrawCentredLine(y + static_cast<int>(1.6f * size), Text(kTextPleaseWaitLower), size,
                    colors::White);
  }
  DrawCentredPicture(0, 60, g_screen.scale * 0.5f);
}

void CSplashScreen::LoadCatalogues() {
  for (const std::string& failure : LoadCatalogue().FailureTexts()) error_ += failure;
}

// A course that cannot be found ends the game with an error, as a course that cannot be
// loaded does on the loading screen.
void CSplashScreen::StartCommandLineRace() {
  const PracticeRequest& request = *g_program.practice;
  const CourseEntry* course = FindCourse(request.course);
  if (course == nullptr) {
    std::fprintf(stderr, "glissade: no course '%s' (GROUP/DIR) in the data folder\n",
                 request.course.c_str());
    RequestQuitWithStatus(1);
    return;
  }
  StartPractice(*course, {request.light, request.snow, request.wind, request.mirrored});
  RequestState(g_loading);
}

void CSplashScreen::OnFrame(float) {
  Draw();
  if (loaded_) return;
  loaded_ = true;
  LoadCatalogues();
  if (!error_.empty()) {
    if (g_program.practice.has_value()) {
      std::fprintf(stderr, "glissade: %s\n", error_.c_str());
      RequestQuitWithStatus(1);
    }
    return;
  }
  if (g_program.practice.has_value()) {
    StartCommandLineRace();
  } else {
    RequestState(g_regist);
  }
}

void CSplashScreen::OnKey(GameKey k, bool release, int, int) {
  if (!release && k == key::Escape) RequestQuit();
}
