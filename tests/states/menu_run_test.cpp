// The menus of the real game, driven by scripts through the whole input chain: the player
// selection, registering a player, the main menu, practice, configuration, help and
// credits, and the way out of each.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include "app/game_main.h"
#include "app/state_manager.h"
#include "data/settings.h"
#include "game/characters.h"
#include "game/game_context.h"
#include "game/players.h"
#include "states/screens.h"
#include "support/game_run.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

namespace {

class MenuRun : public ::testing::Test {
 protected:
  MenuRun() { game.AddSprint("sprint"); }
  GameRunResult Run(const std::string& script, long frames = 400) {
    return game.Run(script,
                    "--fixed-dt 0.02 --seed 5 --width 320 --height 180 --frame-stats "
                    "--frames " +
                        std::to_string(frames) + " --race-log " + game.dir.File("race.csv"));
  }
  std::string Players() const { return game.dir.Read("user/players"); }
  GameData game;
};

// Every screen is left with Escape (or any key) until the main menu quits: the run ends on
// the frame after the last Escape, long before its frame limit.
TEST_F(MenuRun, EveryScreenCanBeLeftUpToQuitting) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> steps;
    long frames;
  };
  const Case cases[] = {
      {"player selection", {{4, "key Escape"}}, 5},
      {"main menu", {{4, "key Return"}, {8, "key Escape"}}, 9},
      {"practice",
       {{4, "key Return"},
        {8, "key Down"},
        {10, "key Return"},
        {14, "key Escape"},
        {18, "key Escape"}},
       19},
      {"configuration",
       {{4, "key Return"},
        {8, "key Down"},
        {10, "key Down"},
        {12, "key Return"},
        {16, "key Escape"},
        {20, "key Escape"}},
       21},
      {"help",
       {{4, "key Return"},
        {7, "key Tab"},
        {8, "key Tab"},
        {9, "key Tab"},
        {10, "key Tab"},
        {11, "key Tab"},
        {12, "key Return"},
        {16, "key H"},
        {20, "key Escape"}},
       21},
      {"credits",
       {{4, "key Return"},
        {8, "key Up"},
        {10, "key Up"},
        {12, "key Return"},
        {16, "click 10 10"},
        {20, "key Escape"}},
       21},
      {"new player",
       {{4, "key Tab"},
        {5, "key Tab"},
        {6, "key Tab"},
        {8, "key Return"},
        {12, "key Escape"},
        {16, "key Escape"}},
       17},
  };
  for (const Case& c : cases) {
    GameRunResult r = Run(StepScript(c.steps));
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.output;
    EXPECT_EQ(FramesRun(r), c.frames) << c.name << "\n" << r.output;
  }
}

// Player selection, main menu, practice, a race aborted at once, and back.
TEST_F(MenuRun, FromTheSplashThroughPracticeToARaceAndBack) {
  GameRunResult r = Run(StepScript({{4, "key Right"},  // the second player, Bunny
                                    {6, "key Return"},
                                    {10, "key Down"},  // main menu: Practice
                                    {12, "key Return"},
                                    {16, "key Return"},  // practice: race
                                    {22, "key Space"},   // skip the intro
                                    {40, "key Escape"},  // abort the race
                                    {44, "key Return"},  // race over: back to practice
                                    {48, "key Escape"},
                                    {52, "key Escape"}}));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FramesRun(r), 53) << r.output;
  EXPECT_NE(game.dir.Read("race.csv").find('\n'), std::string::npos) << "a race was run";
  EXPECT_EQ(Players(),
            "*[name]Racer[avatar]avatar01.png[unlocked][active]0\n"
            "*[name]Bunny[avatar]avatar02.png[unlocked][active]1\n");
}

// At 1280 x 720 (menu scale 0.78, font size 31) the main menu's buttons stand 43 pixels
// apart from y = 288. A click acts on the button under the pointer only: one beside every
// button does nothing, even with "Quit" holding the focus.
TEST_F(MenuRun, ThePointerAndThePadChooseToo) {
  GameRunResult r = game.Run(StepScript({{4, "key pad:a"},         // Enter
                                         {6, "key pad:dpup"},      // the focus on Quit
                                         {8, "click 900 100"},     // nothing
                                         {10, "click 640 350"},    // Practice
                                         {14, "key pad:b"},        // back to the main menu
                                         {18, "click 640 605"}}),  // Quit
                             "--fixed-dt 0.02 --width 1280 --height 720 --frame-stats "
                             "--frames 100");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FramesRun(r), 19) << r.output;
}

TEST_F(MenuRun, RegisteringAPlayerSavesItAtOnce) {
  GameRunResult r = Run(StepScript(
      {{4, "key Tab"},         {5, "key Tab"},     {6, "key Tab"},   // "Register a new player"
       {8, "key Return"},                                            // the focus in the name field
       {11, "key Down"},       {12, "key Right"},                    // the second avatar
       {14, "key Return"},                                           // an empty name is refused
       {16, "key Tab"},        {17, "key Tab"},    {18, "key Tab"},  // the name field
       {20, "text   Ann[x]#"}, {22, "key Left"},   {24, "text \xC5\x82"},
       {26, "key Return"},     {30, "key Tab"},    {31, "key Tab"},
       {32, "key Tab"},        {34, "key Return"}, {40, "text  Ann\xC5\x82x"},
       {42, "key Return"},  // the same name again: refused
       {44, "key Escape"},     {48, "key Escape"}}));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FramesRun(r), 49) << r.output;
  EXPECT_EQ(Players(),
            "*[name]Racer[avatar]avatar01.png[unlocked][active]0\n"
            "*[name]Bunny[avatar]avatar02.png[unlocked][active]0\n"
            "*[name]Ann\xC5\x82x[avatar]avatar02.png[unlocked][active]1\n");
}

// A new player is typed at once (the focus starts in the name field), is the chosen player
// after Continue, and the player and character chosen come back in the next session. Up
// on the player chooser reaches "Register a new player"; Right on a chooser raises it.
TEST_F(MenuRun, ANewPlayerIsChosenAndTheChoiceIsRemembered) {
  GameRunResult r = Run(StepScript({{4, "key Up"},       // "Register a new player"
                                    {6, "key Return"},   // the new-player screen
                                    {10, "text Ann"},    // straight into the name field
                                    {12, "key Return"},  // Continue: back to the selection
                                    {16, "key Down"},    // the character chooser
                                    {18, "key Right"},   // Pebble
                                    {20, "key Return"},  // Enter: the main menu
                                    {24, "key Escape"}}));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FramesRun(r), 25) << r.output;
  EXPECT_EQ(Players(),
            "*[name]Racer[avatar]avatar01.png[unlocked][active]0\n"
            "*[name]Bunny[avatar]avatar02.png[unlocked][active]0\n"
            "*[name]Ann[avatar]avatar01.png[unlocked][active]1[character]pebble\n");
  // The next session opens on Ann with Pebble: Enter at once keeps both. Then Bunny, who
  // never chose: the first character (Skerry), which the file leaves unsaid.
  r = Run(StepScript({{4, "key Return"}, {8, "key Escape"}}));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(Players().find("*[name]Ann[avatar]avatar01.png[unlocked][active]1[character]pebble\n"),
            std::string::npos)
      << Players();
  r = Run(StepScript({{4, "key Left"}, {6, "key Return"}, {10, "key Escape"}}));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Players(),
            "*[name]Racer[avatar]avatar01.png[unlocked][active]0\n"
            "*[name]Bunny[avatar]avatar02.png[unlocked][active]1\n"
            "*[name]Ann[avatar]avatar01.png[unlocked][active]0[character]pebble\n");
}

// Every widget of the menus is reached from the keyboard: Down walks the focus through a
// screen's widgets in order and back to the first, whatever holds the focus.
TEST(MenuKeys, DownReachesEveryWidgetOfTheMenus) {
  g_screen = CScreen{1280, 720, 0.78f};
  g_stateManager = StateManager{};
  struct Case {
    const char* name;
    MenuState* screen;
    int interactive;  // widgets that can hold the focus
  };
  const Case cases[] = {
      {"player selection", &g_regist, 4},
      {"new player", &g_newPlayer, 4},
      {"main menu", &g_gameTypeSelect, 8},
      {"configuration", &g_gameConfig, 9},
  };
  g_players.players = {{"A", "", ""}, {"B", "", ""}};
  for (const Case& c : cases) {
    c.screen->OnEnter();
    const WidgetList& list = c.screen->Widgets();
    const int first = list.FocusedIndex();
    ASSERT_GE(first, 0) << c.name;
    std::set<int> reached = {first};
    int steps = 0;
    do {
      c.screen->OnKey(key::Down, false, 0, 0);
      c.screen->OnKey(key::Down, true, 0, 0);
      reached.insert(list.FocusedIndex());
    } while (list.FocusedIndex() != first && ++steps < 50);
    EXPECT_EQ(list.FocusedIndex(), first) << c.name;
    EXPECT_EQ(static_cast<int>(reached.size()), c.interactive) << c.name;
    for (int i : reached) EXPECT_TRUE(list.At(static_cast<std::size_t>(i))->interactive) << c.name;
  }
}

// The options file a run of this game writes when only these lines differ from the
// defaults.
std::vector<std::string> OptionLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(MenuRun, ConfigurationWritesOnlyWhatChanged) {
  // The options an empty options file gives, as the game writes them.
  TempDir defaults;
  g_settings.options_file = defaults.Write("options.txt", "");
  ReadOptions();
  ASSERT_TRUE(WriteOptions());
  const auto base = OptionLines(defaults.Read("options.txt"));
  auto configure = [&](const std::vector<std::pair<int, std::string>>& keys) {
    std::vector<std::pair<int, std::string>> steps = {
        {4, "key Return"}, {8, "key Down"}, {10, "key Down"}, {12, "key Return"}};
    steps.insert(steps.end(), keys.begin(), keys.end());
    steps.push_back({60, "key Escape"});
    return Run(StepScript(steps));
  };
  // Ok without a change writes nothing: the empty options file stays empty.
  auto r = configure({{20, "key Tab"},
                      {21, "key Tab"},
                      {22, "key Tab"},
                      {23, "key Tab"},
                      {24, "key Tab"},
                      {25, "key Tab"},
                      {26, "key Tab"},
                      {27, "key Tab"},
                      {29, "key Return"}});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(game.dir.Read("user/options.txt"), "");
  // Music up three steps of 5 (Right raises it), the language one on, then Ok.
  r = configure({{20, "key Right"},
                 {22, "key Right"},
                 {24, "key Right"},
                 {26, "key Tab"},
                 {27, "key Tab"},
                 {28, "key Right"},
                 {30, "key Tab"},
                 {31, "key Tab"},
                 {32, "key Tab"},
                 {33, "key Tab"},
                 {34, "key Tab"},
                 {35, "key Tab"},
                 {37, "key Return"}});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FramesRun(r), 61) << r.output;
  const auto written = OptionLines(game.dir.Read("user/options.txt"));
  ASSERT_EQ(written.size(), base.size());
  std::vector<std::string> changed;
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (written[i] != base[i]) changed.push_back(written[i]);
  }
  const std::vector<std::string> expected = {"  [language] de_DE", "  [music_volume] 35"};
  std::sort(changed.begin(), changed.end());
  EXPECT_EQ(changed, expected);
}

// F11 and Alt+Return switch full screen on and off on any screen and save it; out of full
// screen the window takes the size the options give. The configuration screen's row does
// the same at once, kept even when the screen is left with Cancel. The game's offscreen
// display is 1024 x 768.
TEST_F(MenuRun, FullScreenFollowsF11AltReturnAndTheConfiguration) {
  auto fullscreen = [&] {
    const std::string options = game.dir.Read("user/options.txt");
    return options.find("  [fullscreen] 1\n") != std::string::npos   ? 1
           : options.find("  [fullscreen] 0\n") != std::string::npos ? 0
                                                                     : -1;
  };
  auto width = [&](const char* picture) {
    Screenshot shot;
    return shot.Load(game.dir.File(picture)) ? shot.width : -1;
  };
  const std::string shots = " --screenshot 3:" + game.dir.File("before.png") +
                            " --screenshot 10:" + game.dir.File("full.png") +
                            " --screenshot 20:" + game.dir.File("window.png");
  const std::string args = "--fixed-dt 0.02 --width 320 --height 180 --frames 400" + shots;
  GameRunResult r = game.Run(StepScript({{4, "key F11"}, {24, "key Escape"}}), args);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(fullscreen(), 1);
  EXPECT_EQ(width("before.png"), 320);
  EXPECT_EQ(width("full.png"), 1024);
  // The options now ask for full screen, but --width makes this run windowed: Alt+Return
  // (on the new-player screen, where the Return goes no further: it would register Zed)
  // goes to full screen, the second one back to this run's 320 x 180 window.
  r = game.Run(StepScript({{4, "key Up"},
                           {6, "key Return"},
                           {10, "text Zed"},
                           {12, "press Left Alt"},
                           {13, "key Return"},
                           {20, "key Return"},
                           {22, "release Left Alt"},
                           {30, "key Escape"},
                           {34, "key Escape"}}),
               "--fixed-dt 0.02 --width 320 --height 180 --frames 400 --screenshot 19:" +
                   game.dir.File("full.png") + " --screenshot 28:" + game.dir.File("window.png"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(fullscreen(), 0);
  EXPECT_EQ(Players().find("Zed"), std::string::npos) << Players();
  EXPECT_EQ(width("full.png"), 1024) << "the first Alt+Return: full screen";
  EXPECT_EQ(width("window.png"), 320) << "out of full screen: this run's 320 x 180 window";
  // Configuration: Down to the full-screen row, Right turns it on, Escape leaves. The row
  // shows the window as it is: the second time the options ask for full screen already, but
  // this run is windowed, so the row shows Off and Right still turns full screen on.
  for (int run = 0; run < 2; ++run) {
    std::remove(game.dir.File("full.png").c_str());
    r = game.Run(StepScript({{4, "key Return"},
                             {8, "key Down"},
                             {10, "key Down"},
                             {12, "key Return"},
                             {16, "key Down"},
                             {17, "key Down"},
                             {18, "key Down"},
                             {19, "key Down"},
                             {20, "key Right"},
                             {26, "key Escape"},
                             {30, "key Escape"}}),
                 "--fixed-dt 0.02 --width 320 --height 180 --frames 400 --screenshot 25:" +
                     game.dir.File("full.png"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(fullscreen(), 1) << "run " << run;
    EXPECT_EQ(width("full.png"), 1024) << "run " << run;
  }
}

// Holding Escape (the keyboard repeating it) leaves one screen only.
TEST_F(MenuRun, HeldEscapeLeavesOneScreenOnly) {
  GameRunResult r = Run(StepScript({{4, "key Return"},
                                    {8, "key Down"},
                                    {10, "key Return"},  // practice
                                    {14, "press Escape"},
                                    {15, "repeat Escape"},
                                    {16, "repeat Escape"},
                                    {17, "repeat Return"},
                                    {18, "release Escape"}}),
                        30);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FramesRun(r), 31) << "the run ended before its frame limit\n" << r.output;
}

// The wheel turns the chooser with the focus: three notches away raise the music volume by
// three steps of 5.
TEST_F(MenuRun, TheWheelTurnsChoosers) {
  GameRunResult r = Run(StepScript({{4, "key Return"},
                                    {8, "key Down"},
                                    {10, "key Down"},
                                    {12, "key Return"},  // configuration, music volume 20
                                    {16, "wheel 3"},
                                    {18, "wheel -1"},
                                    {20, "wheel 1"},
                                    {22, "key Tab"},
                                    {23, "key Tab"},
                                    {24, "key Tab"},
                                    {25, "key Tab"},
                                    {26, "key Tab"},
                                    {27, "key Tab"},
                                    {28, "key Tab"},
                                    {29, "key Tab"},
                                    {31, "key Return"},
                                    {35, "key Escape"}}));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(game.dir.Read("user/options.txt").find("  [music_volume] 35\n"), std::string::npos)
      << game.dir.Read("user/options.txt");
}

TEST_F(MenuRun, APlayersFileThatCannotBeReadIsLeftAlone) {
  std::filesystem::create_directories(game.dir.File("user/players/inside"));
  GameRunResult r = Run(StepScript({{4, "key Return"}, {8, "key Escape"}}));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::filesystem::is_directory(game.dir.File("user/players/inside")));
  EXPECT_NE(r.output.find("not saving players"), std::string::npos) << r.output;
  EXPECT_NE(game.dir.Read("user/messages").find("could not load players list"), std::string::npos);
}

// Holding Escape on the main menu repeats the key: only the first press counts.
TEST(MenuKeys, HeldReturnAndEscapeActOnce) {
  g_screen = CScreen{320, 180, 0.78f};
  g_stateManager = StateManager{};
  g_gameTypeSelect.OnEnter();
  g_stateManager.keyRepeat = true;
  for (GameKey k : {key::Escape, key::Return, key::Letter('U')}) {
    const bool snow = g_settings.menu_snow;
    g_gameTypeSelect.OnKey(k, false, 0, 0);
    EXPECT_FALSE(g_stateManager.quitRequested);
    EXPECT_EQ(g_stateManager.next, nullptr);
    EXPECT_EQ(g_settings.menu_snow, snow);
  }
  g_stateManager.keyRepeat = false;
  g_gameTypeSelect.OnKey(key::Escape, false, 0, 0);
  EXPECT_TRUE(g_stateManager.quitRequested);
}

}  // namespace

// A data folder that fails to load keeps the splash screen up with the reasons, one a
// line; the user's files are not touched when the game is left from there.
TEST(SplashRun, FailedCataloguesLeaveTheUserFilesAlone) {
  namespace fs = std::filesystem;
  struct Case {
    const char* replaced;  // the data folder's part replaced by an empty folder
    const char* message;
  };
  for (const Case& c : {Case{"env", "could not load environment.lst"},
                        Case{"players", "could not load avators.lst"},
                        Case{"char", "could not load characters.lst"}}) {
    GameData game;
    game.AddSprint("sprint");
    fs::remove(game.dir.File(std::string("data/") + c.replaced));
    fs::create_directory(game.dir.File(std::string("data/") + c.replaced));
    const std::string players = "*[name]Keep[avatar]avatar04.png[unlocked] a b[active]1\n";
    game.dir.Write("user/players", players);
    GameRunResult r = game.Run("3 press Escape\n",
                               "--fixed-dt 0.02 --width 320 --height 180 "
                               "--screenshot 2:" +
                                   game.dir.File("splash.png"));
    EXPECT_EQ(r.status, 0) << c.replaced << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.replaced << "\n" << r.output;
    EXPECT_EQ(game.dir.Read("user/players"), players) << c.replaced;
    // The reasons show in dark red (204, 0, 0) somewhere on the screen.
    Screenshot shot;
    ASSERT_TRUE(shot.Load(game.dir.File("splash.png")));
    int red = 0;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        const Rgba p = shot.At(x, y);
        red += p.r > 150 && p.g < 60 && p.b < 60;
      }
    }
    EXPECT_GT(red, 10) << c.replaced;
  }
}

// A new window size lays the screen out again and keeps what the player chose there.
class MenuResize : public ::testing::Test {
 protected:
  void SetUp() override {
    g_screen = CScreen{1280, 720, 0.78f};
    g_stateManager = StateManager{};
    g_settings.options_file = dir.File("options.txt");
  }
  void Press(State& s, GameKey k) {
    s.OnKey(k, false, 0, 0);
    s.OnKey(k, true, 0, 0);
  }
  void Resize(State& s, int w, int h) {
    g_screen = CScreen{w, h, h >= 768 ? h / 768.0f : 0.78f};
    s.OnResize();
  }
  TempDir dir;
};

TEST_F(MenuResize, ThePlayerSelectionKeepsTheChosenPlayer) {
  g_players.players = {{"A", "", ""}, {"B", "", ""}, {"C", "", ""}};
  g_context.player_index = 2;
  g_context.player = -1;
  g_regist.OnEnter();
  Press(g_regist, key::Left);  // the player chooser has the focus: C to B
  Resize(g_regist, 1920, 1080);
  Resize(g_regist, 640, 480);
  Press(g_regist, key::Return);
  EXPECT_EQ(g_context.player, 1);
  EXPECT_EQ(g_stateManager.next, &g_gameTypeSelect);
}

TEST_F(MenuResize, TheConfigurationKeepsItsValuesAndFocus) {
  g_settings.music_volume = 20;
  g_gameConfig.OnEnter();
  Press(g_gameConfig, key::Right);  // music 25: steps of 5
  g_stateManager.held.keys[key::Shift] = true;
  Press(g_gameConfig, key::Right);  // 26: steps of 1 with Shift
  g_stateManager.held.Clear();
  for (int i = 0; i < 8; ++i) Press(g_gameConfig, key::Tab);  // on Ok
  Resize(g_gameConfig, 1024, 768);
  Press(g_gameConfig, key::Return);
  EXPECT_EQ(g_settings.music_volume, 26);
  EXPECT_TRUE(std::filesystem::exists(dir.File("options.txt")));
}

// After the graphics are lost the game starts again at the splash, which loads every
// catalogue anew: nothing doubles, and the player selection follows.
TEST(SplashRestart, ALostDeviceLoadsTheCataloguesOnceMore) {
  GlTestContext gl(320, 180);
  TempDir user;
  g_program = ProgramFlags{};
  g_stateManager = StateManager{};
  GameMain main(GLISSADE_DATA_DIR, user.Path(), g_splashScreen);
  std::size_t avatars = 0, characters = 0, players = 0;
  for (int round = 0; round < 2; ++round) {
    main.OnDeviceReady(gl.Width(), gl.Height());
    main.Frame({gl.Width(), gl.Height()});  // the splash loads
    main.Frame({gl.Width(), gl.Height()});
    EXPECT_EQ(g_stateManager.current, &g_regist) << "round " << round;
    EXPECT_TRUE(g_splashScreen.ErrorText().empty()) << g_splashScreen.ErrorText();
    if (round == 0) {
      avatars = g_players.avatars.size();
      characters = g_characters.size();
      players = g_players.players.size();
      main.OnDeviceLost();
    }
  }
  EXPECT_GE(avatars, 12u);
  EXPECT_EQ(g_players.avatars.size(), avatars);
  EXPECT_EQ(g_characters.size(), characters);
  EXPECT_EQ(g_players.players.size(), players);
  main.OnDeviceLost();
}

// A course that cannot be loaded sends the player back to the practice screen, which says
// so in light red (255, 76, 76).
TEST_F(MenuRun, ACourseThatFailsToLoadGoesBackToPractice) {
  std::filesystem::remove(game.dir.File("data/courses/default/sprint/elev.png"));
  GameRunResult r = game.Run(StepScript({{4, "key Return"},
                                         {8, "key Down"},
                                         {10, "key Return"},
                                         {14, "key Return"},  // Race!
                                         {20, "key Escape"},
                                         {24, "key Escape"}}),
                             "--fixed-dt 0.02 --width 640 --height 360 --frame-stats "
                             "--frames 100 --screenshot 18:" +
                                 game.dir.File("back.png"));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FramesRun(r), 25) << r.output;
  Screenshot shot;
  ASSERT_TRUE(shot.Load(game.dir.File("back.png")));
  int red = 0;
  for (int y = shot.height * 3 / 4; y < shot.height * 85 / 100; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const Rgba p = shot.At(x, y);
      red += p.r > p.g + 60 && p.r > p.b + 60;  // the background is bluer than red
    }
  }
  EXPECT_GT(red, 20) << "the failure shows on the practice screen";
}
