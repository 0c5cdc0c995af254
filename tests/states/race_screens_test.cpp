// A race in the real game, driven by scripts through the whole input chain, pictured with
// screenshots and read back from the race log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/game_run.h"

namespace {

struct LogLine {
  long frame = 0;
  double time = 0, z = 0;
  int herring = 0, finished = 0;
  std::string controls;
};

std::vector<LogLine> ReadRaceLog(const std::string& text) {
  std::vector<LogLine> lines;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    LogLine l;
    double x, y, vx, vy, vz, speed;
    int airborne;
    char controls[16] = "";
    std::sscanf(line.c_str(), "%ld,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%d,%d,%d,%15s", &l.frame,
                &l.time, &x, &y, &l.z, &vx, &vy, &vz, &speed, &l.herring, &airborne, &l.finished,
                controls);
    l.controls = controls;
    lines.push_back(l);
  }
  return lines;
}

// The controls column turned back into the simulator's input: a line where they change.
std::string SimInput(const std::vector<LogLine>& log) {
  std::string input, last;
  for (const LogLine& l : log) {
    if (l.controls != last) input += std::to_string(l.frame) + " " + l.controls + "\n";
    last = l.controls;
  }
  return input;
}

std::string RunSim(const GameData& game, const std::string& input, long frames, double dt) {
  game.dir.Write("sim_input.txt", input);
  std::string command = std::string(GLISSADE_SIM) + " --data-dir " + game.dir.File("data") +
                        " --course default/sprint --frames " + std::to_string(frames) + " --dt " +
                        std::to_string(dt) + " --input " + game.dir.File("sim_input.txt") + " > " +
                        game.dir.File("sim.csv");
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return game.dir.Read("sim.csv");
}

class RaceScreens : public ::testing::Test {
 protected:
  RaceScreens() { game.AddSprint("sprint"); }

  // A practice race on the sprint at 50 frames a second in a small window.
  GameRunResult Race(const std::string& script, const std::string& extra = "") {
    return game.Run(script,
                    "--practice default/sprint --fixed-dt 0.02 --seed 7 --width 320 "
                    "--height 180 --race-log " +
                        game.dir.File("race.csv") + " " + extra);
  }
  std::vector<LogLine> Log() const { return ReadRaceLog(game.dir.Read("race.csv")); }

  GameData game;
};

TEST_F(RaceScreens, KeyDrivenRaceFinishesAndTheSimulatorRepeatsIt) {
  GameRunResult run = Race(
      "5 press Space\n6 release Space\n10 press Up\n60 release Up\n80 press Left\n"
      "95 release Left\n96 press Right\n110 release Right\n",
      "--frames 1200");
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<LogLine> log = Log();
  ASSERT_GT(log.size(), 100u);
  EXPECT_GE(-log.back().z, 150) << "the race did not reach the finish line";
  EXPECT_LT(log.size(), 1100u) << "racing went on past the finish line";
  EXPECT_GT(log.back().herring, 0);
  EXPECT_NE(SimInput(log).find(" P\n"), std::string::npos) << "paddling never reached the rider";
  for (std::size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].frame, static_cast<long>(i));

  std::string sim = RunSim(game, SimInput(log), static_cast<long>(log.size()), 0.02);
  EXPECT_EQ(sim, game.dir.Read("race.csv"));
}

}  // namespace

namespace {

// A pause keeps every racing frame's clock step at the frame time: the log has no gap,
// and the paused picture stands still.
TEST_F(RaceScreens, PauseStopsTheClockAndThePicture) {
  GameRunResult run = Race(
      "5 press Space\n6 release Space\n30 press P\n31 release P\n"
      "70 press Return\n71 release Return\n",
      "--frames 100 --screenshot 40:" + game.dir.File("p40.png") +
          " --screenshot 60:" + game.dir.File("p60.png"));
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<LogLine> log = Log();
  ASSERT_GT(log.size(), 40u);
  EXPECT_LT(log.size(), 70u) << "racing frames went on during the pause";
  for (std::size_t i = 1; i < log.size(); ++i) {
    EXPECT_NEAR(log[i].time - log[i - 1].time, 0.02, 1e-5) << "at racing frame " << i;
  }
  EXPECT_EQ(game.dir.Read("p40.png"), game.dir.Read("p60.png"));
}

TEST_F(RaceScreens, FocusLossPausesTheRace) {
  GameRunResult run = Race(
      "5 press Space\n6 release Space\n30 focus-lost\n"
      "60 focus-gained\n70 press Return\n71 release Return\n",
      "--frames 90");
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<LogLine> log = Log();
  // Racing frames 6..29 and 71..89, nothing while the window was away.
  EXPECT_GT(log.size(), 30u);
  EXPECT_LT(log.size(), 55u);
}

// The race-over box is 100 pixels high after an abort and 210 after a finished race; its
// frame is a pale blue band 4 pixels wide.
bool FrameBandAt(const Screenshot& s, int y) {
  Rgba p = s.At(s.width / 2, y);
  return p.b - p.r > 25;
}

TEST_F(RaceScreens, EscapeAbortsTheRace) {
  GameRunResult run =
      game.Run("5 press Space\n6 release Space\n40 press Escape\n",
               "--practice default/sprint --fixed-dt 0.02 --seed 7 --width 640 "
               "--height 360 --frames 50 --race-log " +
                   game.dir.File("race.csv") + " --screenshot 45:" + game.dir.File("over.png"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_LT(Log().size(), 40u) << "racing went on after Escape";
  Screenshot over;
  ASSERT_TRUE(over.Load(game.dir.File("over.png")));
  EXPECT_TRUE(FrameBandAt(over, 80 + 100 - 2)) << "no aborted-race box";
}

TEST_F(RaceScreens, AMissingCourseEndsTheGameWithAnError) {
  GameRunResult run = game.Run("", "--practice default/nowhere --fixed-dt 0.02 --frames 20");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("default/nowhere"), std::string::npos) << run.output;
}

}  // namespace
