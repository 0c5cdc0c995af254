#include "platform/app_shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/state_manager.h"
#include "data/settings.h"
#include "support/temp_dir.h"

namespace {

// Writes down every call with the number of the frame it came in.
class ScriptedState : public State {
 public:
  void OnEnter() override {}
  void OnFrame(float timeStep) override {
    steps.push_back(timeStep);
    if (onFrame) onFrame(static_cast<int>(steps.size()) - 1);
  }
  void OnKey(GameKey k, bool release, int x, int y) override {
    Note("key " + std::to_string(k) + (release ? " up @" : " down @") + std::to_string(x) + "," +
         std::to_string(y));
  }
  void OnMouseMotion(int dx, int dy) override {
    Note("motion " + std::to_string(dx) + "," + std::to_string(dy));
  }
  void OnJoystickAxis(int axis, float value) override {
    char text[48];
    std::snprintf(text, sizeof text, "axis %d %.2f", axis, value);
    Note(text);
  }
  void OnJoystickButton(int button, bool pressed) override {
    Note("button " + std::to_string(button) + (pressed ? " down" : " up"));
  }
  void OnTextInput(int c) override { Note("text " + std::to_string(c)); }
  void OnFocusLost() override { Note("focus-lost"); }

  std::vector<std::string> log;
  std::vector<float> steps;
  std::function<void(int)> onFrame;

 private:
  void Note(const std::string& what) { log.push_back(std::to_string(steps.size()) + ":" + what); }
};

class AppShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    g_program = ProgramFlags{};
    g_stateManager = StateManager{};
    g_settings = CSettings{};
    g_pointerX = g_pointerY = g_mouseX = g_mouseY = 0;
    ResetJoystickAxisMemory();
    while (g_inputQueue.Pop()) {
    }
    options_.dataDir = dir_.File("data");
    options_.userDir = dir_.File("user");
    options_.width = 96;
    options_.height = 64;
    options_.fixedDt = 0.02f;
  }
  void TearDown() override { g_stateManager.fixedFrameTime = 0; }

  int Run(const std::string& script) {
    InputScript parsed = ParseInputScript(script);
    EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    App app(options_, state_, SteadyClockNanoseconds());
    app.PlayScript(parsed.lines);
    return app.Run();
  }

  TempDir dir_;
  LaunchOptions options_;
  ScriptedState state_;
};

TEST_F(AppShellTest, ScriptedInputTakesTheWholeChainToTheState) {
  ASSERT_EQ(Run("0 move 30 20\n"
                "1 press Left\n"
                "1 release Left\n"
                "2 text ok\n"
                "3 press pad:b\n"
                "3 axis pad:leftx -0.8\n"
                "4 release pad:b\n"
                "6 quit\n"),
            0);
  EXPECT_EQ(state_.log,
            (std::vector<std::string>{"0:motion 30,20", "1:key 71 down @30,20",
                                      "1:key 71 up @30,20", "2:text 111", "2:text 107",
                                      "3:axis 0 -0.80", "3:button 1 down", "4:button 1 up"}));
  // Frames 0 to 5 ran the state; the quit entered before frame 6, which only saved.
  EXPECT_EQ(state_.steps.size(), 6u);
  EXPECT_TRUE(std::filesystem::exists(dir_.File("user/messages")));
}

TEST_F(AppShellTest, EveryFrameCountsTheFixedTimeStep) {
  options_.fixedDt = 0.125f;
  ASSERT_EQ(Run("20 quit\n"), 0);
  ASSERT_EQ(state_.steps.size(), 20u);
  for (float step : state_.steps) EXPECT_EQ(step, 0.125f);
}

TEST_F(AppShellTest, FocusLossAndMinimisingReachTheState) {
  ASSERT_EQ(Run("2 focus-lost\n"
                "3 focus-gained\n"
                "5 minimize\n"
                "9 press Space\n"
                "12 restore\n"
                "14 quit\n"),
            0);
  // While minimised no frame runs, so the lines after the minimise are played at once:
  // the Space meant for frame 9 arrives with the first frame after the window came back.
  EXPECT_EQ(state_.log,
            (std::vector<std::string>{"2:focus-lost", "5:focus-lost", "5:key 57 down @0,0"}));
  EXPECT_EQ(state_.steps.size(), 14u);
}

TEST_F(AppShellTest, AQuitWithAStatusEndsTheRunWithIt) {
  state_.onFrame = [](int frame) {
    if (frame == 3) RequestQuitWithStatus(1);
  };
  EXPECT_EQ(Run("50 quit\n"), 1);
  EXPECT_EQ(state_.steps.size(), 4u);
  EXPECT_TRUE(std::filesystem::exists(dir_.File("user/messages")));  // saved as on any quit
}

// The seed of the run's races: the one given is kept, and without one a seed is chosen
// before the first frame, so that every race of the run can name the seed it was raced with.
TEST_F(AppShellTest, TheRunHasOneSeedFromTheFirstFrame) {
  std::optional<unsigned> seen;
  state_.onFrame = [&](int) {
    if (!seen.has_value()) seen = g_program.seed;
  };
  g_program.seed = 77;
  ASSERT_EQ(Run("1 quit\n"), 0);
  EXPECT_EQ(seen, std::optional<unsigned>(77));
  g_program = ProgramFlags{};
  seen.reset();
  ASSERT_EQ(Run("1 quit\n"), 0);
  EXPECT_TRUE(seen.has_value()) << "a run without --seed raced without a seed to record";
}

// A gamepad plugged in while the game runs (SDL's virtual joystick, no device needed) is
// opened at once: the press of its A button reaches the state within two frames, and the
// menus' last-used device becomes the pad.
TEST_F(AppShellTest, APadPluggedInWhileRunningWorksAtOnce) {
  // The offscreen window never has the focus, and SDL drops the pad of a window without it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_Joystick* pad = nullptr;
  int pressedAt = -1;
  state_.onFrame = [&](int frame) {
    if (frame == 2) {
      const int index = SDL_JoystickAttachVirtual(
          SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
      ASSERT_GE(index, 0) << SDL_GetError();
      pad = SDL_JoystickOpen(index);
      ASSERT_NE(pad, nullptr) << SDL_GetError();
    }
    if (frame == 4) {
      SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
      pressedAt = frame;
    }
    if (frame == 10) RequestQuit();
  };
  App app(options_, state_, SteadyClockNanoseconds());
  ASSERT_EQ(app.Run(), 0);
  ASSERT_NE(pad, nullptr);  // the virtual pad went with SDL when the app ended
  std::string seen;
  for (const std::string& line : state_.log) {
    if (line.find("button 0 down") != std::string::npos) seen = line;
  }
  ASSERT_FALSE(seen.empty()) << "the plugged-in pad's A never arrived";
  EXPECT_LE(std::stoi(seen), pressedAt + 2) << seen;
  EXPECT_TRUE(g_stateManager.padLastUsed);
}

}  // namespace
