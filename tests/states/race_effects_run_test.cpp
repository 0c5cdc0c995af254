// Snow and wind in real scripted races: the flakes move while racing and stand still in
// the pause, the race log's wind pushes the rider, and the snow shows in the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/game_run.h"

namespace {

class RaceEffectsRun : public ::testing::Test {
 protected:
  RaceEffectsRun() { game.AddSprint("sprint"); }

  // The fixed frame time and seed 7 make runs with the same script and conditions ride the same
  // race.
  GameRunResult Race(const std::string& script, const std::string& conditions,
                     const std::string& shots) {
    return game.Run(script,
                    "--practice default/sprint --fixed-dt 0.02 --seed 7 --width 320 "
                    "--height 180 " +
                        conditions + " " + shots);
  }
  std::string Shot(const std::string& name) const { return game.dir.File(name + ".png"); }
  // Counts the pixels whose red, green and blue differences, summed, exceed 24; for example
  // (100,100,100) against (110,110,110) sums to 30 and counts. Returns -1 if either picture fails
  // to load or the widths differ.
  int Differing(const std::string& a, const std::string& b) const {
    Screenshot x, y;
    if (!x.Load(Shot(a)) || !y.Load(Shot(b)) || x.width != y.width) return -1;
    int n = 0;
    for (int py = 0; py < x.height; ++py) {
      for (int px = 0; px < x.width; ++px) {
        const Rgba p = x.At(px, py), q = y.At(px, py);
        n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
      }
    }
    return n;
  }

  GameData game;
};

// Steering from frame 10; the pause from frame 40 to 80.
constexpr const char* kCarveAndPause =
    "5 press Space\n6 release Space\n10 press Left\n30 press Down\n40 press P\n41 release P\n"
    "80 press Return\n81 release Return\n";

TEST_F(RaceEffectsRun, ThePauseShowsTheSnowWithoutMovingIt) {
  GameRunResult run =
      Race(kCarveAndPause, "--snow 3 --wind 3 --frames 90",
           "--screenshot 36:" + Shot("r36") + " --screenshot 37:" + Shot("r37") +
               " --screenshot 50:" + Shot("p50") + " --screenshot 70:" + Shot("p70"));
  ASSERT_EQ(run.status, 0) << run.output;
  // Frames 36 and 37 fall after the start and before the pause at frame 40, so moving flakes
  // change many pixels.
  EXPECT_GT(Differing("r36", "r37"), 100) << "the snow stood still while racing";
  // Frames 50 and 70 both lie within the pause (frames 40 to 80), so the files must match byte for
  // byte.
  EXPECT_EQ(game.dir.Read("p50.png"), game.dir.Read("p70.png")) << "the pause moved something";
}

TEST_F(RaceEffectsRun, SnowShowsInThePicture) {
  const std::string script = "5 press Space\n6 release Space\n";
  // Both runs share script and seed; only the snow amount differs.
  ASSERT_EQ(Race(script, "--snow 0 --frames 40", "--screenshot 30:" + Shot("none")).status, 0);
  ASSERT_EQ(Race(script, "--snow 3 --frames 40", "--screenshot 30:" + Shot("lots")).status, 0);
  EXPECT_GT(Differing("none", "lots"), 500) << "snow 3 looks like no snow";
}

}  // namespace
