// The ghost in practice races of the real game: the player's best run rides along
// see-through without changing the race, the HUD shows the time against it at the
// checkpoints, and the practice screen offers it only when there is one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/game_run.h"

namespace {

// Pixels whose colour differs clearly between two pictures, within a window box.
struct Box {
  int left, top, right, bottom;  // right and bottom excluded
};

int Differing(const Screenshot& a, const Screenshot& b, const Box& box) {
  int n = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      const Rgba p = a.At(x, y), q = b.At(x, y);
      n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
    }
  }
  return n;
}

// Pixels of the HUD's "behind the ghost" red in a box.
int Reddish(const Screenshot& s, const Box& box) {
  int n = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      const Rgba p = s.At(x, y);
      n += p.r > 180 && p.g < 150 && p.b < 150;
    }
  }
  return n;
}

constexpr Box kWhole{0, 0, 320, 240};
constexpr Box kUnderTheTimer{50, 44, 150, 76};  // where the time against the ghost shows

class GhostRun : public ::testing::Test {
 protected:
  GhostRun() { game.AddSprint("sprint", 60); }

  // A practice race from the command line: the ghost's file is the nameless player's.
  GameRunResult Race(const std::string& script, long frames, const std::string& log,
                     const std::string& shots = "") {
    return game.Run(script,
                    "--practice default/sprint --fixed-dt 0.02 --seed 3 --width 320 "
                    "--height 240 --frames " +
                        std::to_string(frames) + " --race-log " + game.dir.File(log) + " " + shots);
  }
  std::string Shot(const std::string& name) const { return game.dir.File(name + ".png"); }
  std::string GhostFile() const { return "user/replays/ghosts/_/default_sprint.rpl"; }

  GameData game;
};

// Paddling all the way down: 60 m in some 6.4 s.
constexpr const char* kFastRun = "5 press Space\n6 release Space\n10 press Up\n";
// Sliding without a push: the first checkpoint (15 m) about 0.9 s after the ghost.
constexpr const char* kSlowRun = "5 press Space\n6 release Space\n";

TEST_F(GhostRun, TheGhostRidesAlongWithoutChangingTheRace) {
  ASSERT_EQ(Race(kFastRun, 340, "fast.csv").status, 0);
  const std::string ghost = game.dir.Read(GhostFile());
  ASSERT_NE(ghost.find("[finished]1"), std::string::npos)
      << "a practice race over the finish line left no ghost";
  std::filesystem::remove(game.dir.File(GhostFile()));

  const std::string shots =
      "--screenshot 80:" + Shot("alone-80") + " --screenshot 250:" + Shot("alone-250");
  ASSERT_EQ(Race(kSlowRun, 260, "alone.csv", shots).status, 0);
  game.dir.Write(GhostFile(), ghost);
  const std::string withGhost =
      "--screenshot 80:" + Shot("ghost-80") + " --screenshot 250:" + Shot("ghost-250");
  GameRunResult run = Race(kSlowRun, 260, "ghost.csv", withGhost);
  ASSERT_EQ(run.status, 0) << run.output;

  const std::string log = game.dir.Read("ghost.csv");
  ASSERT_GT(log.size(), 10000u);
  EXPECT_EQ(log, game.dir.Read("alone.csv")) << "the ghost changed the race";
  EXPECT_EQ(game.dir.Read(GhostFile()), ghost) << "a slower unfinished run replaced the ghost";

  Screenshot alone80, ghost80, alone250, ghost250;
  ASSERT_TRUE(alone80.Load(Shot("alone-80")) && ghost80.Load(Shot("ghost-80")));
  ASSERT_TRUE(alone250.Load(Shot("alone-250")) && ghost250.Load(Shot("ghost-250")));
  // At 1.5 s the ghost slides just ahead of the rider, in the middle of the picture.
  EXPECT_GT(Differing(alone80, ghost80, {140, 130, 180, 170}), 60) << "no ghost ahead";
  EXPECT_EQ(Differing(alone80, ghost80, {0, 0, 320, 100}), 0)
      << "the ghost changed the sky or the HUD before any checkpoint";
  // At 4.9 s the rider passed 15 m 0.9 s after the ghost: "+0.90" in red under the time.
  EXPECT_GT(Reddish(ghost250, kUnderTheTimer), 40) << "no time behind the ghost";
  EXPECT_EQ(Reddish(alone250, kUnderTheTimer), 0);
  EXPECT_GT(Differing(alone250, ghost250, kWhole), 0);
}

// Through the menus: the player "Racer" of the default players opens the practice screen,
// moves the focus six times with Tab (onto the ghost box when there is one, else onto
// "Race!"), perhaps presses Space, and starts the race with Return.
std::string MenuRace(bool space, bool paddle) {
  std::vector<std::pair<int, std::string>> steps = {
      {4, "key Return"}, {8, "key Down"}, {10, "key Return"}};
  for (int k = 0; k < 6; ++k) steps.push_back({14 + 2 * k, "key Tab"});
  if (space) steps.push_back({26, "key Space"});
  steps.push_back({30, "key Return"});
  steps.push_back({40, "key Space"});
  if (paddle) steps.push_back({45, "press Up"});
  return StepScript(steps);
}

class GhostMenuRun : public GhostRun {
 protected:
  // Shots of the practice screen (frame 28) and of the race (frame 110).
  void Run(const std::string& script, const std::string& name, long frames = 112) {
    GameRunResult run =
        game.Run(script, "--fixed-dt 0.02 --seed 3 --width 320 --height 240 --frames " +
                             std::to_string(frames) + " --screenshot 28:" + Shot(name + "-menu") +
                             " --screenshot 110:" + Shot(name + "-race"));
    ASSERT_EQ(run.status, 0) << run.output;
  }
  Screenshot Load(const std::string& name) const {
    Screenshot s;
    EXPECT_TRUE(s.Load(Shot(name))) << name;
    return s;
  }
};

TEST_F(GhostMenuRun, ThePracticeScreenOffersTheGhostWhenThereIsOne) {
  Run(MenuRace(true, false), "none");
  Run(MenuRace(false, true), "fast", 420);
  ASSERT_FALSE(game.dir.Read("user/replays/ghosts/Racer/default_sprint.rpl").empty())
      << "the practice race through the menus left no ghost";
  Run(MenuRace(false, false), "ticked");
  Run(MenuRace(true, false), "unticked");

  const Screenshot noneMenu = Load("none-menu"), tickedMenu = Load("ticked-menu"),
                   untickedMenu = Load("unticked-menu");
  // The box sits between "Back" and "Race!": its tag and box show only with a ghost, and
  // Space took its tick away.
  const Box between{110, 195, 210, 235};
  EXPECT_GT(Differing(noneMenu, tickedMenu, between), 80) << "no ghost box with a ghost";
  EXPECT_GT(Differing(tickedMenu, untickedMenu, between), 10) << "Space left the tick";

  // Ticked at first, the ghost rides along; unticked, the race is the race without one.
  const Screenshot noneRace = Load("none-race"), tickedRace = Load("ticked-race");
  EXPECT_GT(Differing(noneRace, tickedRace, kWhole), 60) << "the ticked ghost did not ride";
  EXPECT_EQ(game.dir.Read("unticked-race.png"), game.dir.Read("none-race.png"))
      << "the unticked ghost rode along";
}

}  // namespace
