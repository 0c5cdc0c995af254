// The music and sounds along a run of the real game, in this process, with the sound on
// OpenAL Soft's loopback device: each screen plays its piece, a piece already playing goes
// on, the race's terrain loop runs while racing and stops with it; and the game binary
// without any sound device runs as before, saying so once.
#include <gtest/gtest.h>

#include "app/game_main.h"
#include "app/input_event.h"
#include "app/state_manager.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "states/screens.h"
#include "support/game_run.h"
#include "support/gl_context.h"
#include "support/loopback_audio.h"

namespace {

class MusicRun : public ::testing::Test {
 protected:
  MusicRun() {
    game.AddSprint("sprint", 40);
    g_program = ProgramFlags{};
    g_stateManager = StateManager{};
    g_settings = CSettings{};
    g_stateManager.fixedFrameTime = 0.02f;
    g_program.practice = PracticeRequest{"default/sprint"};
    g_splashScreen = CSplashScreen{};  // a splash that has not loaded the catalogues yet
    main.OnDeviceReady(gl.Width(), gl.Height());
  }
  ~MusicRun() override { g_program = ProgramFlags{}; }

  // One frame of the game and the 20 ms of sound it lasts.
  void Frame() {
    main.Frame({gl.Width(), gl.Height()});
    RenderLoopback(kLoopbackRate / 50);
  }
  // Frames until `state` is the current screen; false if it never comes.
  bool RunUntil(const State& state, int frames = 50) {
    for (int i = 0; i < frames && g_stateManager.current != &state; ++i) Frame();
    return g_stateManager.current == &state;
  }
  void Press(GameKey key) { g_inputQueue.Push(KeyEvent(key, false)); }
  void Release(GameKey key) { g_inputQueue.Push(KeyEvent(key, true)); }
  bool AnySlideLooping() {
    for (const char* name : {"snow_sound", "ice_sound", "rock_sound"}) {
      if (GetSoundStatus(name).playing && GetSoundStatus(name).looping) return true;
    }
    return false;
  }

  GameData game;
  GlTestContext gl{320, 180};
  LoopbackAudio audio;
  GameMain main{game.dir.File("data"), game.dir.File("user"), g_splashScreen};
};

TEST_F(MusicRun, EachScreenPlaysItsPieceAndAnAbortedRaceTheLostOne) {
  ASSERT_TRUE(RunUntil(g_splashScreen));
  EXPECT_EQ(CurrentMusic(), "start_1");
  EXPECT_FLOAT_EQ(CurrentMusicGain(), 0.2f) << "the music volume option, 20 by default";
  ASSERT_TRUE(RunUntil(g_loading));
  EXPECT_EQ(CurrentMusic(), "loading");
  ASSERT_TRUE(RunUntil(g_intro));
  EXPECT_EQ(CurrentMusic(), "race_1") << "the race piece of the theme \"normal\"";
  for (int i = 0; i < 10; ++i) Frame();
  const double intoPiece = CurrentMusicPosition();
  EXPECT_GT(intoPiece, 0.1);
  Press(key::Space);
  Release(key::Space);
  ASSERT_TRUE(RunUntil(g_racing));
  EXPECT_EQ(CurrentMusic(), "race_1");
  EXPECT_GT(CurrentMusicPosition(), intoPiece) << "the race piece started again";
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_TRUE(AnySlideLooping()) << "no sliding sound under the rider";
  EXPECT_FLOAT_EQ(GetSoundStatus("tree_hit").gain, 0.9f) << "the sound volume option, 90";
  Press(key::Escape);
  ASSERT_TRUE(RunUntil(g_gameOver));
  EXPECT_EQ(CurrentMusic(), "lostrace_1");
  EXPECT_FALSE(AnySlideLooping()) << "leaving the race stops its loops";
  EXPECT_TRUE(MusicPlaying());
}

TEST_F(MusicRun, AFinishedPracticeRacePlaysTheWonPiece) {
  ASSERT_TRUE(RunUntil(g_intro));
  Press(key::Space);
  Release(key::Space);
  ASSERT_TRUE(RunUntil(g_racing));
  Press(key::Up);
  ASSERT_TRUE(RunUntil(g_gameOver, 2000)) << "the race never ended";
  EXPECT_FALSE(g_context.race_aborted);
  EXPECT_EQ(CurrentMusic(), "wonrace_1");
}

TEST(NoSoundDeviceRun, TheGameRacesSilentlyAndSaysSoOnce) {
  GameData game;
  game.AddSprint("sprint", 40);
  GameRunResult run = game.Run("5 press Space\n6 release Space\n",
                               "--practice default/sprint --fixed-dt 0.02 --width 160 "
                               "--height 90 --frames 60");
  ASSERT_EQ(run.status, 0) << run.output;
  std::size_t said = 0;
  for (std::size_t at = run.output.find("no sound device"); at != std::string::npos;
       at = run.output.find("no sound device", at + 1)) {
    ++said;
  }
  EXPECT_EQ(said, 1u) << run.output;
  EXPECT_EQ(run.output.find("could not load"), std::string::npos) << run.output;
}

}  // namespace
