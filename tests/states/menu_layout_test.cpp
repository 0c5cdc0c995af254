// Every menu screen laid out at window sizes from 800 x 600 to 2560 x 1440, wide and 4:3,
// and the low 960 x 540 and 1280 x 500:
// nothing it draws lies partly over something else (a text inside its frame is fine), and
// everything stays inside the window. The rectangles come from the screens' own layout:
// their widgets' bounds and the pictures, boxes and lines they draw themselves.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "app/state_manager.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/game_context.h"
#include "render/screen_size.h"
#include "states/controls_screen.h"
#include "states/event_select_screen.h"
#include "states/game_config_screen.h"
#include "states/help_screen.h"
#include "states/main_menu_screen.h"
#include "states/new_player_screen.h"
#include "states/race_select_screen.h"
#include "states/regist_screen.h"
#include "states/score_screen.h"
#include "states/screens.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

namespace {

bool Contains(const MouseRect& outer, const MouseRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

bool Overlap(const MouseRect& a, const MouseRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

std::string Describe(const MouseRect& r) {
  std::ostringstream out;
  out << r.width << "x" << r.height << "+" << r.left << "+" << r.top;
  return out.str();
}

// What a screen shows: its visible widgets with something to draw, and its own drawings.
std::vector<MouseRect> Shown(const MenuState& screen) {
  std::vector<MouseRect> rects;
  const WidgetList& list = screen.Widgets();
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const TWidget* w = list.At(i);
    const MouseRect r = w->Bounds();
    if (w->visible && r.width > 0 && r.height > 0) rects.push_back(r);
  }
  screen.DrawnRects(rects);
  std::erase_if(rects, [](const MouseRect& r) { return r.width <= 0 || r.height <= 0; });
  return rects;
}

std::vector<std::string> Faults(const MenuState& screen) {
  std::vector<std::string> faults;
  const std::vector<MouseRect> rects = Shown(screen);
  const MouseRect window{0, 0, g_screen.width, g_screen.height};
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (!Contains(window, rects[i])) faults.push_back("outside: " + Describe(rects[i]));
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      const MouseRect &a = rects[i], &b = rects[j];
      if (Overlap(a, b) && !Contains(a, b) && !Contains(b, a)) {
        faults.push_back("overlap: " + Describe(a) + " and " + Describe(b));
      }
    }
  }
  return faults;
}

TEST(MenuLayout, NoScreenOverlapsItselfOrLeavesTheWindow) {
  GlTestContext gl(320, 180);
  TempDir user;
  g_program = ProgramFlags{};
  g_stateManager = StateManager{};
  GameMain main(GLISSADE_DATA_DIR, user.Path(), g_splashScreen);
  main.OnDeviceReady(gl.Width(), gl.Height());
  main.Frame({gl.Width(), gl.Height()});  // the splash loads every catalogue
  main.Frame({gl.Width(), gl.Height()});
  ASSERT_EQ(g_stateManager.current, &g_regist);
  g_context.player = 0;
  struct Screen {
    const char* name;
    MenuState* screen;
  };
  const Screen screens[] = {{"player selection", &g_regist},   {"new player", &g_newPlayer},
                            {"main menu", &g_gameTypeSelect},  {"practice", &g_raceSelect},
                            {"configuration", &g_gameConfig},  {"help", &g_help},
                            {"cup selection", &g_eventSelect}, {"highscores", &g_score},
                            {"controls", &g_controls}};
  const struct {
    int width, height;
  } sizes[] = {{800, 600},  {960, 540},   {1024, 768},  {1280, 500},  {1280, 720}, {1280, 800},
               {1280, 960}, {1600, 1200}, {1920, 1080}, {2048, 1536}, {2560, 1440}};
  // English, and German with its longer words.
  for (const char* language : {"en_GB", "de_DE"}) {
    LoadTranslations(LanguageIndex(language));
    ASSERT_EQ(Text(kTextBack), std::string(language) == "de_DE" ? "Zurück" : "Back");
    for (const Screen& s : screens) {
      s.screen->OnEnter();
      for (const auto& size : sizes) {
        SetScreenSize(size.width, size.height);
        s.screen->OnResize();
        for (const std::string& fault : Faults(*s.screen)) {
          ADD_FAILURE() << language << ", " << s.name << " at " << size.width << " x "
                        << size.height << ": " << fault;
        }
      }
      s.screen->OnLeave();
    }
  }
  LoadTranslations(LanguageIndex("en_GB"));
  main.OnDeviceLost();
}

}  // namespace
