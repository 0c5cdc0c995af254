// The start, the pause and the result of a race in the real game, driven by scripts: the
// countdown, what the player holds as the race starts, a pause that shows itself, and the
// result's keys: R races again, K keeps a finished race's replay only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "states/intro_screen.h"
#include "support/game_run.h"

namespace {

// The controls column of each racing frame of a race log, in frame order.
std::vector<std::string> LoggedControls(const std::string& log) {
  std::vector<std::string> controls;
  std::istringstream in(log);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) controls.push_back(line.substr(line.rfind(',') + 1));
  return controls;
}

// The mean of red, green and blue over every pixel of a screenshot, 0..255.
double MeanBrightness(const Screenshot& shot) {
  double sum = 0;
  for (std::size_t i = 0; i < shot.rgba.size(); i += 4) {
    sum += shot.rgba[i] + shot.rgba[i + 1] + shot.rgba[i + 2];
  }
  return sum / 3 / static_cast<double>(shot.rgba.size() / 4);
}

class RaceStartRun : public ::testing::Test {
 protected:
  RaceStartRun() { game.AddSprint("sprint"); }

  GameRunResult Race(const std::string& script, const std::string& extra) {
    return game.Run(script,
                    "--practice default/sprint --fixed-dt 0.02 --seed 7 --width 320 "
                    "--height 180 --race-log " +
                        game.dir.File("race.csv") + " " + extra);
  }
  std::vector<std::string> Controls() const { return LoggedControls(game.dir.Read("race.csv")); }
  Screenshot Shot(const std::string& name) const {
    Screenshot s;
    EXPECT_TRUE(s.Load(game.dir.File(name))) << name;
    return s;
  }

  GameData game;
};

TEST(Countdown, BeatsEndWithTheIntro) {
  const struct {
    float left;  // seconds of the intro to go
    int beat;
  } cases[] = {{3.5f, 0},  {2.41f, 0}, {2.4f, 3},  {1.61f, 3}, {1.6f, 2},
               {0.81f, 2}, {0.8f, 1},  {0.01f, 1}, {0, 0},     {-0.5f, 0}};
  for (const auto& c : cases) EXPECT_EQ(CountdownBeat(c.left), c.beat) << c.left << " s left";
  EXPECT_FLOAT_EQ(kCountdownBeat * kCountdownBeats, 2.4f);
}

// A key pressed in the intro cuts it short and, held on, acts from the first racing frame;
// a pad button does the same. A jump waits for a press of its own.
TEST_F(RaceStartRun, HeldKeysCountFromTheFirstRacingFrame) {
  const struct {
    std::string script;
    std::string first;  // the controls of racing frame 0
  } cases[] = {
      {"5 press Up\n", "P"},    {"5 press Left\n5 press Up\n", "LP"},
      {"5 press pad:a\n", "P"}, {"5 press pad:x\n", "B"},
      {"5 press Space\n", "-"}, {"5 press Up\n5 release Up\n", "-"},
  };
  for (const auto& c : cases) {
    GameRunResult run = Race(c.script, "--frames 30");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> controls = Controls();
    ASSERT_GT(controls.size(), 10u) << c.script;
    EXPECT_EQ(controls.front(), c.first) << c.script;
    EXPECT_EQ(controls.back(), c.first) << c.script << "the held keys were let go";
  }
}

// Left alone, the intro lasts the countdown's three beats at least (2.4 s = 120 frames
// of 0.02 s): a run of 150 frames races for fewer than 30 of them.
TEST_F(RaceStartRun, TheIntroWaitsForTheCountdown) {
  GameRunResult run = Race("", "--frames 150");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::size_t racing = Controls().size();
  EXPECT_GT(racing, 0u);
  EXPECT_LE(racing, 30u);
}

// P, and the window losing the focus, dim the race; any key brings the picture back.
TEST_F(RaceStartRun, APauseDimsTheRaceUntilAKey) {
  for (const std::string pause :
       {"30 press P\n31 release P\n", "30 focus-lost\n34 focus-gained\n"}) {
    GameRunResult run =
        Race("5 press Space\n6 release Space\n" + pause + "50 press Down\n51 release Down\n",
             "--frames 60 --screenshot 29:" + game.dir.File("before.png") + " --screenshot 45:" +
                 game.dir.File("paused.png") + " --screenshot 51:" + game.dir.File("after.png"));
    ASSERT_EQ(run.status, 0) << run.output;
    const double before = MeanBrightness(Shot("before.png"));
    const double paused = MeanBrightness(Shot("paused.png"));
    const double after = MeanBrightness(Shot("after.png"));
    EXPECT_LT(paused, before * 0.7) << pause << "the pause does not show";
    EXPECT_NEAR(after, before, before * 0.1) << pause << "the picture stayed dim";
  }
}

// C saves the race's picture as a PNG of the window's size in the user folder's
// screenshots/, while racing and while paused; a paused picture is not dimmed.
TEST_F(RaceStartRun, CSavesAPictureOfTheRace) {
  namespace fs = std::filesystem;
  const struct {
    std::string script;
    bool paused;
  } cases[] = {
      {"5 press Space\n6 release Space\n30 press C\n31 release C\n", false},
      {"5 press Space\n6 release Space\n20 press P\n21 release P\n30 press C\n31 release C\n",
       true},
  };
  for (const auto& c : cases) {
    fs::remove_all(game.dir.File("user/screenshots"));
    GameRunResult run =
        Race(c.script, "--frames 40 --screenshot 19:" + game.dir.File("racing.png"));
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<fs::path> pictures;
    for (const auto& e : fs::directory_iterator(game.dir.File("user/screenshots"))) {
      pictures.push_back(e.path());
    }
    ASSERT_EQ(pictures.size(), 1u) << c.script;
    EXPECT_EQ(pictures[0].extension(), ".png");
    Screenshot shot;
    ASSERT_TRUE(shot.Load(pictures[0].string()));
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 180);
    const double racing = MeanBrightness(Shot("racing.png"));
    EXPECT_NEAR(MeanBrightness(shot), racing, racing * 0.1) << c.script;
  }
}

// The 60 m sprint paddled all the way down (some 6.4 s): the result shows by frame 400.
class RaceResultRun : public RaceStartRun {
 protected:
  RaceResultRun() { game.AddSprint("short", 60); }
  GameRunResult RaceShort(const std::string& script, long frames) {
    return game.Run(script,
                    "--practice default/short --fixed-dt 0.02 --seed 3 --width 320 "
                    "--height 180 --frames " +
                        std::to_string(frames) + " --race-log " + game.dir.File("race.csv"));
  }
  std::size_t KeptFiles() const {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(game.dir.File("user/replays"))) {
      n += e.is_regular_file();
    }
    return n;
  }
};

// R on the result loads the same course again: the race log starts a second race at
// frame 0, and Up, held through the loading and the countdown, paddles from its start.
TEST_F(RaceResultRun, RRacesTheSameCourseAgain) {
  GameRunResult run = RaceShort("5 press Up\n400 press R\n401 release R\n", 700);
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<std::string> controls = Controls();
  std::vector<std::size_t> starts;
  std::istringstream in(game.dir.Read("race.csv"));
  std::string line;
  std::getline(in, line);
  for (std::size_t i = 0; std::getline(in, line); ++i) {
    if (line.rfind("0,", 0) == 0) starts.push_back(i);
  }
  ASSERT_EQ(starts.size(), 2u) << "no second race";
  EXPECT_GT(starts[1], 250u) << "the first race was cut short";
  EXPECT_EQ(controls[starts[1]], "P");
}

// K keeps a copy beside the last race's replay after a finished race, and nothing after
// one given up.
TEST_F(RaceResultRun, KKeepsOnlyAFinishedRace) {
  const struct {
    std::string script;
    std::size_t files;  // last.rpl and the kept copies
  } cases[] = {
      {"5 press Up\n40 press Escape\n41 release Escape\n60 press K\n61 release K\n", 1},
      {"5 press Up\n400 press K\n401 release K\n", 2},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(game.dir.File("user/replays"));
    GameRunResult run = RaceShort(c.script, 420);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(KeptFiles(), c.files) << c.script;
  }
}

// The keys of one race, from the press at frame `start` that ends its countdown: paddling
// all the way, a carve each way, a jump and a short brake.
std::string RaceKeys(int start) {
  const struct {
    int after;
    const char* what;
  } keys[] = {{0, "press Up"},        {30, "press Left"},    {55, "release Left"},
              {70, "press Space"},    {71, "release Space"}, {90, "press Right"},
              {115, "release Right"}, {140, "press Down"},   {150, "release Down"}};
  std::string script;
  for (const auto& k : keys) script += std::to_string(start + k.after) + " " + k.what + "\n";
  return script;
}

// The racing lines of a race log, one race after another: each starts at its frame 0.
std::vector<std::vector<std::string>> LoggedRaces(const std::string& log) {
  std::vector<std::vector<std::string>> races;
  std::istringstream in(log);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (line.rfind("0,", 0) == 0 || races.empty()) races.emplace_back();
    races.back().push_back(line);
  }
  return races;
}

// Two windy races in one game, the second started with R on the result of the first, ride
// the race a freshly started game rides: the same lines, herring, a tree and the finish
// included, with nothing reset by hand in between.
TEST_F(RaceResultRun, ASecondRaceIsTheRaceOfAFreshGame) {
  // The wind blows the rider to the left edge (x 3) by 30 m down: two herring and a tree
  // on its way (a list's x counts from the right edge, its z up from the bottom).
  game.AddSprint("windy", 60, false, 20,
                 "*[name]herring[x]18.5[z]189[height]1[diam]1\n"
                 "*[name]herring[x]24[z]177[height]1[diam]1\n"
                 "*[name]spruce[x]25.1[z]174[height]4[diam]1.5\n");
  auto race = [&](const std::string& script, long frames) {
    const std::string log = game.dir.File("race.csv");
    std::filesystem::remove(log);
    GameRunResult run = game.Run(script,
                                 "--practice default/windy --fixed-dt 0.02 --seed 7 --wind 2 "
                                 "--width 160 --height 90 --frames " +
                                     std::to_string(frames) + " --race-log " + log);
    EXPECT_EQ(run.status, 0) << run.output;
    return LoggedRaces(game.dir.Read("race.csv"));
  };
  const auto fresh = race(RaceKeys(5), 560);
  ASSERT_EQ(fresh.size(), 1u);
  const std::vector<std::string>& once = fresh[0];
  // The race as it should be: past the finish line (z -60) with both herring, slowed to
  // the least speed (1.4 m/s) by the tree on the way.
  double z = 0, speed = 0, slowest = 100;
  int herring = 0;
  for (const std::string& line : once) {
    std::sscanf(line.c_str(), "%*d,%*f,%*f,%*f,%lf,%*f,%*f,%*f,%lf,%d", &z, &speed, &herring);
    slowest = std::min(slowest, speed);
  }
  EXPECT_LE(z, -60) << once.back();
  EXPECT_EQ(herring, 2);
  EXPECT_LT(slowest, 1.5) << "the rider missed the tree";
  const auto twice =
      race(RaceKeys(5) + "540 release Up\n550 press R\n551 release R\n" + RaceKeys(570), 1100);
  ASSERT_EQ(twice.size(), 2u) << "no second race";
  EXPECT_EQ(twice[0], once);
  EXPECT_EQ(twice[1], once) << "the second race rode another race";
}

}  // namespace
