// The replay list and the playback controls in the real game: a kept replay is listed and
// plays the race it kept; a frame reached by pausing, stepping back and forward looks as the
// frame reached by playing straight to it; twice the speed reaches the end in half the
// program frames; delete asks first; G on a practice result races the run just finished.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/game_run.h"

namespace {

namespace fs = std::filesystem;

// Paddling all the way down the 60 m sprint (some 6.4 s), the intro skipped with Space.
constexpr const char* kFastRun = "5 press Space\n6 release Space\n10 press Up\n";

class ReplayTheatre : public ::testing::Test {
 protected:
  ReplayTheatre() { game.AddSprint("sprint", 60); }

  // A practice race that keeps its replay with K on the result.
  void RaceAndKeep(const std::string& extra = "") {
    GameRunResult r = game.Run(std::string(kFastRun) + "400 press K\n401 release K\n",
                               "--practice default/sprint --fixed-dt 0.02 --seed 3 --width 160 "
                               "--height 90 --frames 410 --race-log " +
                                   game.dir.File("raced.csv") + " " + extra);
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(Kept().size(), 2u) << "no replay kept";
  }

  std::vector<std::string> Kept() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(game.dir.File("user/replays"))) {
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    }
    return names;
  }

  // The command-line playback of the last race with `script`; the race log's text.
  std::string Play(const std::string& script, long frames, const std::string& shots = "") {
    last = game.Run(script, "--replay " + game.dir.File("user/replays/last.rpl") +
                                " --fixed-dt 0.02 --width 160 --height 90 --frames " +
                                std::to_string(frames) + " --race-log " +
                                game.dir.File("played.csv") + " " + shots);
    EXPECT_EQ(last.status, 0) << last.output;
    return game.dir.Read("played.csv");
  }

  // From the player selection through the main menu's fifth button to the list.
  static std::vector<std::pair<int, std::string>> ToTheList() {
    return {{4, "key Return"}, {8, "key Tab"},  {9, "key Tab"},
            {10, "key Tab"},   {11, "key Tab"}, {14, "key Return"}};
  }

  GameRunResult RunMenus(const std::vector<std::pair<int, std::string>>& steps, long frames,
                         const std::string& extra = "") {
    last =
        game.Run(StepScript(steps), "--fixed-dt 0.02 --seed 3 --width 320 --height 180 --frames " +
                                        std::to_string(frames) + " --race-log " +
                                        game.dir.File("menu.csv") + " " + extra);
    EXPECT_EQ(last.status, 0) << last.output;
    return last;
  }

  static long Lines(const std::string& log) {
    return static_cast<long>(std::count(log.begin(), log.end(), '\n')) - 1;
  }

  GameData game;
  GameRunResult last;
};

TEST_F(ReplayTheatre, AKeptReplayIsListedAndPlaysItsRace) {
  RaceAndKeep();
  auto steps = ToTheList();
  steps.push_back({20, "key Return"});  // the newest: the copy K kept
  RunMenus(steps, 480, "--screenshot 18:" + game.dir.File("list.png"));
  const std::string raced = game.dir.Read("raced.csv");
  ASSERT_GT(Lines(raced), 200);
  EXPECT_EQ(game.dir.Read("menu.csv"), raced) << "the list played another race";
  Screenshot list;
  ASSERT_TRUE(list.Load(game.dir.File("list.png")));
  int yellow = 0;  // the chosen entry's line
  for (int y = 0; y < list.height; ++y) {
    for (int x = 0; x < list.width; ++x) {
      const Rgba p = list.At(x, y);
      yellow += p.r > 200 && p.g > 150 && p.b < 80;
    }
  }
  EXPECT_GT(yellow, 50) << "no entry is shown chosen";
}

// Snow and wind on, so that the flakes and the spray must come out as they did too.
TEST_F(ReplayTheatre, SteppingBackAndForthShowsTheFramePlayedStraightTo) {
  RaceAndKeep("--snow 2 --wind 2");
  const std::string straight = game.dir.File("straight.png");
  const std::string stepped = game.dir.File("stepped.png");
  const std::string before = game.dir.File("before.png");
  // The intro is over well before frame 200; the race goes on to some frame 420.
  Play("200 press Space\n201 release Space\n", 230, "--screenshot 225:" + straight);
  std::string script = "203 press Space\n204 release Space\n";
  for (int f : {206, 208, 210, 212}) {
    script += std::to_string(f) + " press ,\n" + std::to_string(f + 1) + " release ,\n";
  }
  script += "218 press .\n219 release .\n";
  Play(script, 230, "--screenshot 216:" + before + " --screenshot 225:" + stepped);
  Screenshot a, b, c;
  ASSERT_TRUE(a.Load(straight) && b.Load(stepped) && c.Load(before));
  EXPECT_EQ(a.rgba, b.rgba) << "the frame reached by stepping looks otherwise";
  EXPECT_NE(a.rgba, c.rgba) << "one frame back shows the same picture: stepping did nothing";
}

// The race frames played by program frame N are counted in the race log: at x2 from
// program frame 150 on, the replay ends after half as many program frames as at x1.
TEST_F(ReplayTheatre, TwiceTheSpeedReachesTheEndInHalfTheFrames) {
  RaceAndKeep();
  const long total = Lines(game.dir.Read("raced.csv"));
  const long atStart = Lines(Play("", 150));
  ASSERT_GT(atStart, 10) << "still in the intro at frame 150";
  ASSERT_GT(total - atStart, 100);
  const long rest = total - atStart;  // race frames left: as many program frames at x1
  const long end = 150 + (rest + 1) / 2;
  const std::string faster = "150 press Up\n151 release Up\n";
  EXPECT_EQ(Lines(Play(faster, end)), total) << "x2 did not reach the end in half the frames";
  EXPECT_LT(Lines(Play(faster, end - 1)), total) << "x2 ran faster than twice the speed";
  EXPECT_LT(Lines(Play("", end + 5)), total) << "x1 alone reached the end as early";
}

TEST_F(ReplayTheatre, DeleteAsksFirstAndRenameRenames) {
  RaceAndKeep();
  const std::vector<std::string> before = Kept();
  auto steps = ToTheList();
  steps.insert(steps.end(), {{20, "key Delete"}, {24, "key N"}, {28, "key Escape"}});
  RunMenus(steps, 32, "--screenshot 22:" + game.dir.File("asked.png"));
  EXPECT_EQ(Kept(), before) << "No deleted the replay";

  steps = ToTheList();
  steps.insert(steps.end(), {{20, "key Delete"}, {24, "key Y"}, {28, "key Escape"}});
  RunMenus(steps, 32);
  ASSERT_EQ(Kept().size(), 1u) << "Yes did not delete the one replay";
  EXPECT_EQ(Kept()[0], "last.rpl") << "the newest, the kept copy, was the one chosen";

  // The ghost the race left keeps its name: without it, the kept race is the only entry.
  fs::remove_all(game.dir.File("user/replays/ghosts"));
  steps = ToTheList();
  steps.insert(steps.end(), {{20, "key F2"}, {22, "key End"}});
  for (int i = 0; i < 6; ++i) steps.push_back({23 + i, "key BackSpace"});
  steps.insert(steps.end(), {{30, "text mine"}, {32, "key Return"}, {36, "key Escape"}});
  RunMenus(steps, 40);
  ASSERT_EQ(Kept().size(), 1u);
  EXPECT_EQ(Kept()[0], "mine.rpl");
}

// Pixels of the HUD's time against the ghost, in its colour for behind (red) or ahead
// (green), in the box under the race clock.
int SplitPixels(const Screenshot& s, bool ahead) {
  int n = 0;
  for (int y = 44; y < 76; ++y) {
    for (int x = 50; x < 150; ++x) {
      const Rgba p = s.At(x, y);
      n += ahead ? (p.g > 180 && p.r < 160 && p.b < 160) : (p.r > 180 && p.g < 150 && p.b < 150);
    }
  }
  return n;
}

// The player's best is a fast run. A slow run finishes, G races at once with it as the
// ghost, paddling: the rider is ahead of it at the first checkpoint. A race started anew
// with the same paddling rides against the best instead and is not ahead.
TEST_F(ReplayTheatre, GOnThePracticeResultRacesTheRunJustFinished) {
  const std::string args =
      "--practice default/sprint --fixed-dt 0.02 --seed 3 --width 320 "
      "--height 240 ";
  ASSERT_EQ(game.Run(kFastRun, args + "--frames 340").status, 0);
  const std::string best = game.dir.Read("user/replays/ghosts/_/default_sprint.rpl");
  ASSERT_FALSE(best.empty());
  const int g = 700;  // the slow run is over by then
  std::string script = "5 press Space\n6 release Space\n" + std::to_string(g) + " press G\n" +
                       std::to_string(g + 1) + " release G\n" + std::to_string(g + 5) +
                       " press Space\n" + std::to_string(g + 6) + " release Space\n" +
                       std::to_string(g + 10) + " press Up\n";
  std::string shots;
  for (int at : {180, 220, 260, 300}) {
    shots += " --screenshot " + std::to_string(g + at) + ":" +
             game.dir.File("g" + std::to_string(at) + ".png");
  }
  GameRunResult r = game.Run(script, args + "--frames " + std::to_string(g + 305) + " --race-log " +
                                         game.dir.File("g.csv") + shots);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(game.dir.Read("user/replays/ghosts/_/default_sprint.rpl"), best)
      << "the slow run replaced the best";
  const std::string log = game.dir.Read("g.csv");
  EXPECT_NE(log.find("\n0,", log.find("\n0,") + 1), std::string::npos) << "G started no race";
  int ahead = 0, behind = 0;
  for (int at : {180, 220, 260, 300}) {
    Screenshot s;
    ASSERT_TRUE(s.Load(game.dir.File("g" + std::to_string(at) + ".png")));
    ahead += SplitPixels(s, true);
    behind += SplitPixels(s, false);
  }
  EXPECT_GT(ahead, 40) << "not ahead of the slow run's ghost";
  EXPECT_EQ(behind, 0);

  shots.clear();
  for (int at : {180, 220, 260, 300}) {
    shots += " --screenshot " + std::to_string(at) + ":" +
             game.dir.File("n" + std::to_string(at) + ".png");
  }
  ASSERT_EQ(game.Run(kFastRun, args + "--frames 305" + shots).status, 0);
  ahead = 0;
  for (int at : {180, 220, 260, 300}) {
    Screenshot s;
    ASSERT_TRUE(s.Load(game.dir.File("n" + std::to_string(at) + ".png")));
    ahead += SplitPixels(s, true);
  }
  EXPECT_EQ(ahead, 0) << "a race started anew was ahead: it rode against the slow run";
}

}  // namespace
