/*
 * Drives GameMain through startup, frames, quit and device loss against a test GL context and
 * temporary data and user folders. The tests check that the user folder is created, that the
 * messages file is written when quitting or losing the device, and how often the first state is
 * entered and run. SetUp resets the global program flags, state manager and settings so that no
 * test sees another's state.
 */
#include "app/game_main.h"

#include <gtest/gtest.h>

#include "app/state_manager.h"
#include "data/settings.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

namespace {

// Counts enters and frames so a test can tell when the first state was entered and how many frames
// it ran.
class CountingState : public State {
 public:
  void OnEnter() override { ++enters; }
  void OnFrame(float) override { ++frames; }
  int enters = 0, frames = 0;
};

class GameMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_program = ProgramFlags{};
    g_stateManager = StateManager{};
    g_settings = CSettings{};
  }
  void Frame() { main_.Frame({gl_.Width(), gl_.Height()}); }

  GlTestContext gl_;
  TempDir data_, user_;
  CountingState first_;
  // The user path lies below the temporary folder, so the first test can see startup create the
  // folder itself.
  GameMain main_{data_.Path(), user_.File("new/glissade"), first_};
};

TEST_F(GameMainTest, FirstRunCreatesTheUserFolderAndEntersTheFirstState) {
  main_.OnDeviceReady(gl_.Width(), gl_.Height());
  EXPECT_TRUE(std::filesystem::is_directory(user_.File("new/glissade")));
  EXPECT_EQ(g_screen.width, gl_.Width());
  EXPECT_EQ(first_.enters, 0);  // entered by the first frame, not by startup
  Frame();
  EXPECT_EQ(first_.enters, 1);
  EXPECT_EQ(first_.frames, 1);
  EXPECT_EQ(g_stateManager.current, &first_);
}

TEST_F(GameMainTest, QuitSavesTheUserDataOnce) {
  main_.OnDeviceReady(gl_.Width(), gl_.Height());
  Frame();
  // The quit is taken on the following frame, which sets finished and writes the messages file
  // without running the state's frame.
  RequestQuit();
  Frame();
  EXPECT_TRUE(g_program.finished);
  std::string messages = user_.File("new/glissade/messages");
  ASSERT_TRUE(std::filesystem::exists(messages));
  // Deleting the file and stepping once more shows that a finished program saves nothing again and
  // runs no more state frames.
  std::filesystem::remove(messages);
  Frame();
  EXPECT_FALSE(std::filesystem::exists(messages));
  EXPECT_EQ(first_.frames, 1);
}

TEST_F(GameMainTest, ALostDeviceSavesAndRestartsAtTheFirstState) {
  main_.OnDeviceReady(gl_.Width(), gl_.Height());
  Frame();
  Frame();
  // The two frames before the loss plus one after make three; being ready again enters the first
  // state a second time.
  main_.OnDeviceLost();
  EXPECT_FALSE(main_.Ready());
  EXPECT_FALSE(g_program.gameInitialised);
  EXPECT_TRUE(std::filesystem::exists(user_.File("new/glissade/messages")));
  main_.OnDeviceReady(gl_.Width(), gl_.Height());
  EXPECT_TRUE(g_program.gameInitialised);
  Frame();
  EXPECT_EQ(first_.enters, 2);
  EXPECT_EQ(first_.frames, 3);
}

}  // namespace
