#include "states/splash_screen.h"

#include <cstdio>

#include "app/game_main.h"
#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/characters.h"
#include "game/events.h"
#include "game/highscores.h"
#include "game/players.h"
#include "game/practice_start.h"
#include "gui/menu_snow.h"
#include "gui/menu_style.h"
#include "render/font.h"
#include "render/render_mode.h"
#include "states/screens.h"
#include "world/catalogue.h"
#include "world/course.h"

// Entered at start and again after the graphics were lost: every catalogue is loaded
// anew (each loader empties its tables first).
void CSplashScreen::OnEnter() {
  loaded_ = false;
  error_.clear();
  PlayMusic(g_settings.menu_music);
}

void CSplashScreen::Draw() {
  ScopedRenderMode mode(MenuScreen);
  ClearToBackground();
  const unsigned size = MenuFontSize(32);
  const int y = g_screen.height * 60 / 100;
  if (!error_.empty()) {
    // One failure a line.
    int line = y;
    for (std::size_t from = 0; from < error_.size();) {
      std::size_t end = error_.find('\n', from);
      if (end == std::string::npos) end = error_.size();
      DrawCentredLine(line, std::string_view(error_).substr(from, end - from), size,
                      colors::DarkRed);
      line += static_cast<int>(1.6f * size);
      from = end + 1;
    }
  } else {
    DrawCentredLine(y, Text(kTextLoadingResources), size, colors::White);
    DrawCentredLine(y + static_cast<int>(1.6f * size), Text(kTextPleaseWaitLower), size,
                    colors::White);
  }
  DrawCentredPicture(0, 60, g_screen.scale * 0.5f);
}

void CSplashScreen::Fail(const std::string& text) {
  if (!error_.empty()) error_ += '\n';
  error_ += text;
}

// In this order: the menu snow, the characters, the world's catalogues (object types,
// terrains, locations, courses), then the highscores, the cups, the avatars and the
// players. Without locations or courses none of those are read; without avatars the
// players are not.
void CSplashScreen::LoadCatalogues() {
  g_menuSnow.Seed(g_program.seed.value_or(1));
  g_menuSnow.Init(g_screen.width);
  if (!LoadCharacters()) Fail(Text(kTextLoadingCharactersFailed));
  const CatalogueStatus world = LoadCatalogue();
  for (const std::string& failure : world.FailureTexts()) Fail(failure);
  if (!world.environments || !world.courses) return;
  LoadHighscores();  // a failure is only logged: the game runs on without the old scores
  LoadEvents();      // without the file there are no cups to choose, and the game goes on
  if (!LoadAvatars()) {
    Fail(Text(kTextLoadingAvatarsFailed));
    return;
  }
  LoadPlayers();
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
  if (g_raceScene.replay.playing) {
    const std::string refused = PrepareReplayRace(g_raceScene.replay);
    if (!refused.empty()) {
      std::fprintf(stderr, "glissade: cannot play the replay: %s\n", refused.c_str());
      RequestQuitWithStatus(1);
      return;
    }
  }
  g_loading.Load(RaceOrigin::CommandLine);
}

void CSplashScreen::OnFrame(float) {
  Draw();
  if (loaded_) return;
  loaded_ = true;
  // Without a font no menu, message or result can be shown: the game ends at once, saying
  // why where a player who started it from a terminal or a launcher log can read it.
  if (FindFont("bold") < 0) {
    std::fprintf(stderr,
                 "glissade: no font could be loaded from %s: the game cannot show its "
                 "menus\n",
                 g_settings.fonts_dir.c_str());
    RequestQuitWithStatus(1);
    return;
  }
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
