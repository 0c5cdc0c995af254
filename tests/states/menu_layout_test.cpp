// Every screen laid out at window sizes from 800 x 600 to 2560 x 1440, wide and 4:3, and the
// low 960 x 540 and 1280 x 500, in English and in German with its longer words: nothing it
// draws lies partly over something else (a text inside its frame is fine), and everything
// stays inside the window. The screens are reached as a player reaches them, in the real
// game with its data, a race included; each is drawn once at each size before its
// rectangles are taken from its own layout: its widgets' bounds and the pictures, boxes and
// lines it draws itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "app/state_manager.h"
#include "data/settings.h"
#include "data/translations.h"
#include "game/events.h"
#include "game/game_context.h"
#include "game/highscores.h"
#include "game/practice_start.h"
#include "render/screen_size.h"
#include "states/screens.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"
#include "world/course.h"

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

// What a menu screen shows: its visible widgets with something to draw, and its own drawings.
std::vector<MouseRect> Shown(const MenuState& screen) {
  std::vector<MouseRect> rects;
  const WidgetList& list = screen.Widgets();
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const TWidget* w = list.At(i);
    const MouseRect r = w->Bounds();
    if (w->visible && r.width > 0 && r.height > 0) rects.push_back(r);
  }
  screen.DrawnRects(rects);
  return rects;
}

// `rects` all have an area.
std::vector<std::string> Faults(const std::vector<MouseRect>& rects) {
  std::vector<std::string> faults;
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

// The group the practice and highscore screens open on, with its courses.
const CourseGroup& DefaultGroup() {
  return CourseGroups().at("default");
}

// The real game in a small offscreen window; the screens are laid out for the sizes asked.
class MenuLayout : public ::testing::Test {
 protected:
  MenuLayout() : gl(320, 180), main(GLISSADE_DATA_DIR, UserFolder(), g_splashScreen) {
    g_program = ProgramFlags{};
    g_stateManager = StateManager{};
    g_stateManager.fixedFrameTime = 0.02f;
    main.OnDeviceReady(gl.Width(), gl.Height());
    Frame();  // the splash loads every catalogue
    Frame();
  }
  ~MenuLayout() override {
    LoadTranslations(LanguageIndex("en_GB"));
    main.OnDeviceLost();
  }

  // A user folder as deep as a home folder's can be, so that the paths the screens name
  // are long.
  std::string UserFolder() const {
    const std::string folder = user.File("home/alexandra-marie-louise/.local/share/glissade");
    std::filesystem::create_directories(folder);
    return folder;
  }
  void Frame() { main.Frame({gl.Width(), gl.Height()}); }
  void Go(State& screen) {
    RequestState(screen);
    Frame();
  }
  void Press(GameKey k) {
    g_stateManager.current->OnKey(k, false, 0, 0);
    g_stateManager.current->OnKey(k, true, 0, 0);
    Frame();
  }
  // Frames until `screen` is the current one; false when it never comes.
  bool FramesUntil(const State& screen, int most) {
    for (int i = 0; i < most && g_stateManager.current != &screen; ++i) Frame();
    return g_stateManager.current == &screen;
  }

  // The current screen at every size in both languages, drawn once at each before `rects`
  // gives what it shows.
  void Check(const std::string& name, std::size_t least,
             const std::function<std::vector<MouseRect>()>& rects) {
    static const struct {
      int width, height;
    } sizes[] = {{800, 600},  {960, 540},   {1024, 768},  {1280, 500},  {1280, 720}, {1280, 800},
                 {1280, 960}, {1600, 1200}, {1920, 1080}, {2048, 1536}, {2560, 1440}};
    for (const char* language : {"en_GB", "de_DE"}) {
      LoadTranslations(LanguageIndex(language));
      ASSERT_EQ(Text(kTextBack), std::string(language) == "de_DE" ? "Zurück" : "Back");
      for (const auto& size : sizes) {
        SetScreenSize(size.width, size.height);
        g_stateManager.current->OnResize();
        Frame();
        std::vector<MouseRect> shown = rects();
        std::erase_if(shown, [](const MouseRect& r) { return r.width <= 0 || r.height <= 0; });
        EXPECT_GE(shown.size(), least)
            << language << ", " << name << " at " << size.width << " x " << size.height;
        for (const std::string& fault : Faults(shown)) {
          ADD_FAILURE() << language << ", " << name << " at " << size.width << " x " << size.height
                        << ": " << fault;
        }
      }
    }
    LoadTranslations(LanguageIndex("en_GB"));
  }
  void CheckMenu(const std::string& name, std::size_t least) {
    ASSERT_NE(dynamic_cast<MenuState*>(g_stateManager.current), nullptr) << name;
    const MenuState& screen = *dynamic_cast<MenuState*>(g_stateManager.current);
    Check(name, least, [&screen] { return Shown(screen); });
  }

  GlTestContext gl;
  TempDir user;
  GameMain main;
};

TEST_F(MenuLayout, NoMenuScreenOverlapsItselfOrLeavesTheWindow) {
  ASSERT_EQ(g_stateManager.current, &g_regist);
  g_context.player = 0;
  CheckMenu("player selection", 1);
  Go(g_newPlayer);
  CheckMenu("new player", 1);
  Go(g_gameTypeSelect);
  CheckMenu("main menu", 1);
  Go(g_raceSelect);
  CheckMenu("practice", 1);
  g_gameConfig.Enter(ConfigEntry::FromMenu);
  Frame();
  CheckMenu("configuration", 1);
  Go(g_controls);
  CheckMenu("controls", 1);
  // Waiting for a key, then told that the key pressed steers the other way already.
  Press(key::Down);
  Press(key::Return);
  Press(key::Right);
  CheckMenu("controls with its message", 66);
  Go(g_help);
  CheckMenu("help", 1);
  Go(g_credits);
  // The lines scroll through their band above the hint: at the start, a third and two
  // thirds of the way.
  CheckMenu("credits", 1);
  g_stateManager.fixedFrameTime = 1.0f;
  for (int i = 0; i < 12; ++i) Frame();
  CheckMenu("credits, scrolled", 1);
  for (int i = 0; i < 12; ++i) Frame();
  CheckMenu("credits, scrolled further", 1);
  g_stateManager.fixedFrameTime = 0.02f;
  // The highscores of the first course of the first group, with a list full of long names.
  Go(g_score);
  CheckMenu("highscores without entries", 1);
  const CourseGroup& group = DefaultGroup();
  for (int i = 0; i < kMaxScores; ++i) {
    RecordRaceScore(group.name, group.courses[0].dir, "Bartholomew-" + std::to_string(i), 99999 - i,
                    120 + i, 1234.5 + i);
  }
  Go(g_gameTypeSelect);
  Go(g_score);
  ASSERT_EQ(g_score.CourseDir(), group.courses[0].dir);
  CheckMenu("highscores", 8 * 5);
  // The cups: the selection, a cup, the question before leaving it.
  Go(g_gameTypeSelect);
  g_eventSelect.Enter(CupSelectEntry::FromMenu);
  Frame();
  CheckMenu("cup selection", 1);
  ASSERT_FALSE(g_events.events.empty());
  g_context.game_type = 1;
  g_context.cup = g_events.events[0].cups[0]->id;
  g_event.Enter(CupEntry::Chosen);
  Frame();
  CheckMenu("cup", 20);
  Go(g_event.LeaveQuestion());
  CheckMenu("leaving the cup", 1);
  // The cup over: won with every race met at the highest level, lost with every race failed.
  for (const int result : {2, -1}) {
    g_event.Enter(CupEntry::Chosen);
    Frame();
    g_context.race_result = result;
    for (int i = 0; i < 20 && g_event.Progress().ready == CupReady::Racing; ++i) {
      g_event.Enter(CupEntry::RaceOver);
      Frame();
    }
    ASSERT_NE(g_event.Progress().ready, CupReady::Racing);
    CheckMenu(result < 0 ? "cup lost" : "cup won", 3);
  }
}

TEST_F(MenuLayout, NoRaceScreenOrReplayListOverlapsItselfOrLeavesTheWindow) {
  StartPractice(DefaultGroup().courses[0], {});
  g_loading.Load(RaceOrigin::Practice);
  Frame();
  ASSERT_TRUE(FramesUntil(g_intro, 400));
  Press(key::Space);  // the intro cut short
  ASSERT_TRUE(FramesUntil(g_racing, 10));
  g_racing.OnKey(key::Up, false, 0, 0);  // a second of paddling
  for (int i = 0; i < 50; ++i) Frame();
  g_racing.OnKey(key::Up, true, 0, 0);
  Press(key::Letter('P'));
  ASSERT_EQ(g_stateManager.current, &g_paused);
  auto pause = [] {
    std::vector<MouseRect> rects;
    g_paused.DrawnRects(rects);
    return rects;
  };
  Check("pause", 3, pause);
  g_stateManager.padLastUsed = true;
  Check("pause, the pad's words", 3, pause);
  g_stateManager.padLastUsed = false;
  auto result = [] {
    std::vector<MouseRect> rects;
    g_gameOver.DrawnRects(rects);
    return rects;
  };
  // The result shows once the character's finish animation is over.
  auto resultShown = [&] {
    for (int i = 0; i < 500 && result().empty(); ++i) Frame();
    return !result().empty();
  };
  Press(key::Space);
  ASSERT_EQ(g_stateManager.current, &g_racing);
  Press(key::Escape);
  ASSERT_TRUE(FramesUntil(g_gameOver, 10));
  ASSERT_TRUE(resultShown());
  Check("result of an aborted race", 6, result);
  // The same race as if finished: its result, its place in the list, the ghost's prompt and,
  // after K, where its replay was kept.
  g_context.race_aborted = false;
  g_raceScene.replay.recording.header.finished = true;
  g_gameOver.OnEnter();
  ASSERT_TRUE(resultShown());
  Press(key::Letter('K'));
  Check("result of a finished race", 20, result);
  g_stateManager.padLastUsed = true;
  Check("result of a finished race, the pad's buttons", 20, result);
  g_stateManager.padLastUsed = false;
  // In a cup: the lives won or lost and what the race asked.
  ASSERT_FALSE(g_events.races.empty());
  g_context.game_type = 1;
  g_context.race = g_events.races[0].key;
  g_gameOver.OnEnter();
  ASSERT_TRUE(resultShown());
  Check("result of a cup race", 28, result);
  g_context.game_type = 0;
  // The replays just kept in the list: browsing, the question before deleting one and the
  // name field of a renaming.
  g_replays.Enter(ReplaysEntry::FromMenu);
  Frame();
  ASSERT_GE(g_replays.Entries().size(), 1u);
  CheckMenu("replays", 6);
  Press(key::Delete);
  CheckMenu("replays, deleting", 1);
  Press(key::Letter('N'));
  Press(key::Function(2));
  CheckMenu("replays, renaming", 1);
}

}  // namespace
