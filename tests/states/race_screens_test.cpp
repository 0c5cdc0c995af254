// A race in the real game, driven by scripts through the whole input chain, pictured with
// screenshots and read back from the race log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/settings.h"
#include "render/font.h"
#include "render/graphics.h"
#include "support/game_run.h"
#include "support/gl_context.h"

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

class RaceScreensRun : public ::testing::Test {
 protected:
  RaceScreensRun() { game.AddSprint("sprint"); }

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

TEST_F(RaceScreensRun, KeyDrivenRaceFinishesAndTheSimulatorRepeatsIt) {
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
TEST_F(RaceScreensRun, PauseStopsTheClockAndThePicture) {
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

// A pause in mid-stroke lets the paddle go, which the held keys alone do not say: the race
// log marks the release ('!') and the simulator, fed the log, lets go at the same frame.
TEST_F(RaceScreensRun, APausedRaceReplaysInTheSimulator) {
  GameRunResult run = Race(
      "5 press Space\n6 release Space\n10 press Up\n28 release Up\n29 press Up\n"
      "30 press P\n31 release P\n50 press Return\n51 release Return\n52 release Up\n"
      "80 press Space\n95 focus-lost\n96 focus-gained\n110 press Return\n111 release Return\n"
      "112 release Space\n",
      "--frames 300");
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<LogLine> log = Log();
  ASSERT_GT(log.size(), 200u);
  const auto marked =
      std::count_if(log.begin(), log.end(), [](const LogLine& l) { return l.controls[0] == '!'; });
  EXPECT_EQ(marked, 2) << "each end of a pause is one marked line";
  std::string sim = RunSim(game, SimInput(log), static_cast<long>(log.size()), 0.02);
  EXPECT_EQ(sim, game.dir.Read("race.csv"));
}

TEST_F(RaceScreensRun, FocusLossPausesTheRace) {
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

// The race-over box is 100 pixels high after an abort and 210 after a finished race. Its
// frame, a band 4 pixels wide of (178, 178, 255) at half strength, is redder-poor next to
// the white fill (also at half strength) just inside it.
bool FrameBandAt(const Screenshot& s, int y) {
  return s.At(s.width / 2, y - 8).r - s.At(s.width / 2, y).r > 20;
}

TEST_F(RaceScreensRun, EscapeAbortsTheRace) {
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
  Rgba below = over.At(over.width / 2, over.height - 60);  // the snow under the rider
  EXPECT_FALSE(below.r == 102 && below.g == 153 && below.b == 204)
      << "the race frame behind the result is gone after its first frame";
}

TEST_F(RaceScreensRun, AMissingCourseEndsTheGameWithAnError) {
  GameRunResult run = game.Run("", "--practice default/nowhere --fixed-dt 0.02 --frames 20");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("default/nowhere"), std::string::npos) << run.output;
}

}  // namespace

namespace {

TEST_F(RaceScreensRun, AStallIsNeverOneGiantStep) {
  GameRunResult run = game.Run("5 press Space\n6 release Space\n",
                               "--practice default/sprint --fixed-dt 0.9 --width 160 --height 90 "
                               "--frames 20 --race-log " +
                                   game.dir.File("race.csv"));
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<LogLine> log = Log();
  ASSERT_GT(log.size(), 5u);
  for (std::size_t i = 1; i < log.size(); ++i) {
    EXPECT_NEAR(log[i].time - log[i - 1].time, 0.25, 1e-6) << "at racing frame " << i;
  }
}

// R sends the rider back up to the reset marker near the top; the clock runs on.
TEST_F(RaceScreensRun, ResetPutsTheRiderBackUpTheCourse) {
  GameRunResult run =
      Race("5 press Space\n6 release Space\n200 press R\n201 release R\n", "--frames 320");
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<LogLine> log = Log();
  ASSERT_GT(log.size(), 250u);
  const LogLine& before = log[194];  // the last racing frame before R (program frame 199)
  const LogLine& after = log[195];   // the first one after the reset screen
  EXPECT_LT(before.z, -14);
  EXPECT_NEAR(after.z, -10, 1.0) << "the checkpoint stands 10 m down the course";
  EXPECT_GT(after.time - before.time, 1.0) << "the reset screen's second is race time";
}

// Past the finish line of a course with a run-out, Escape ends the run-out and the race
// counts; a run-out that never slows down ends by itself after ten seconds.
TEST_F(RaceScreensRun, TheRunOutEndsAsAFinishedRace) {
  game.AddSprint("runout", 40, true, 0);
  GameRunResult run = game.Run("5 press Space\n6 release Space\n",
                               "--practice default/runout --fixed-dt 0.05 --width 320 "
                               "--height 180 --frames 700 --race-log " +
                                   game.dir.File("race.csv"));
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<LogLine> log = Log();
  long runOut = std::count_if(log.begin(), log.end(), [](const LogLine& l) { return l.finished; });
  EXPECT_GT(runOut, 150);
  EXPECT_LE(runOut, 201) << "the run-out lasts at most 10 s";

  // The result box follows the character's finish animation (1.2 s).
  run = game.Run("5 press Space\n6 release Space\n250 press Escape\n",
                 "--practice default/runout --fixed-dt 0.05 --width 640 --height 360 "
                 "--frames 290 --race-log " +
                     game.dir.File("race.csv") + " --screenshot 285:" + game.dir.File("over.png"));
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(Log().back().finished, 1) << "Escape came before the finish line";
  Screenshot over;
  ASSERT_TRUE(over.Load(game.dir.File("over.png")));
  EXPECT_TRUE(FrameBandAt(over, 80 + 210 - 2)) << "the result box of a finished race";
  EXPECT_FALSE(FrameBandAt(over, 80 + 100 - 2)) << "an aborted-race box";
}

}  // namespace

namespace {

// The width the loading screen's title takes at 1280 x 720: the decorative font at the
// menu's 28, scaled by the font's factor and the window's menu scale (0.78 below 768 lines).
double TitleWidth(const std::string& title) {
  GlTestContext gl;
  gfx::InitGraphics();
  SetDataFolders(GLISSADE_DATA_DIR);
  EXPECT_TRUE(LoadFonts());
  const int font = FindFont("pc20");
  const auto size = static_cast<unsigned>(1.25f * 0.78f * 28);
  double width = TextWidth(font, size, title);
  FreeFonts();
  gfx::ShutdownGraphics();
  return width;
}

struct Box {
  const char* what;
  int left, top, right, bottom;  // window pixels, right and bottom excluded
  bool Holds(int x, int y, int margin) const {
    return x >= left - margin && x < right + margin && y >= top - margin && y < bottom + margin;
  }
};

// The same race twice at 1280 x 720, once with the HUD switched off by H in its first
// racing frame: every pixel that differs belongs to a HUD element where the layout puts
// it, and every element shows.
TEST_F(RaceScreensRun, HudElementsStandWhereTheLayoutPutsThem) {
  const std::string args =
      "--practice default/sprint --wind 1 --fixed-dt 0.02 --seed 7 --width 1280 --height 720 "
      "--frames 41 --screenshot 40:";
  ASSERT_EQ(
      game.Run("5 press Space\n6 release Space\n10 press Up\n", args + game.dir.File("hud.png"))
          .status,
      0);
  ASSERT_EQ(game.Run("5 press Space\n6 release Space\n6 press H\n7 release H\n10 press Up\n",
                     args + game.dir.File("bare.png"))
                .status,
            0);
  Screenshot hud, bare;
  ASSERT_TRUE(hud.Load(game.dir.File("hud.png")));
  ASSERT_TRUE(bare.Load(game.dir.File("bare.png")));
  ASSERT_EQ(hud.width, 1280);
  const Box boxes[] = {{"time icon", 10, 10, 50, 50},         {"time", 50, 12, 158, 44},
                       {"hundredths", 170, 12, 199, 34},      {"herring icon", 1221, 12, 1269, 60},
                       {"herring count", 1150, 12, 1216, 44}, {"speed", 1193, 647, 1259, 679},
                       {"progress", 1232, 440, 1264, 568},    {"gauge", 1152, 592, 1280, 720},
                       {"wind dial", 5, 603, 117, 715},       {"wind speed", 120, 675, 186, 707}};
  std::vector<int> inside(std::size(boxes), 0);
  int stray = 0;
  for (int y = 0; y < hud.height; ++y) {
    for (int x = 0; x < hud.width; ++x) {
      Rgba a = hud.At(x, y), b = bare.At(x, y);
      if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
      bool placed = false;
      for (std::size_t i = 0; i < std::size(boxes); ++i) {
        if (boxes[i].Holds(x, y, 0)) ++inside[i];
        placed = placed || boxes[i].Holds(x, y, 2);
      }
      if (!placed) ++stray;
    }
  }
  EXPECT_EQ(stray, 0) << "HUD pixels outside every element's place";
  for (std::size_t i = 0; i < std::size(boxes); ++i) {
    EXPECT_GT(inside[i], 20) << boxes[i].what << " is not drawn where it belongs";
  }
}

// The loading screen's title, measured in the picture, is as wide as the font says and
// centred on the window.
TEST_F(RaceScreensRun, TextIsDrawnAtItsMeasuredWidth) {
  ASSERT_EQ(game.Run("",
                     "--practice default/sprint --fixed-dt 0.02 --width 1280 --height 720 "
                     "--frames 2 --screenshot 1:" +
                         game.dir.File("loading.png"))
                .status,
            0);
  Screenshot s;
  ASSERT_TRUE(s.Load(game.dir.File("loading.png")));
  int left = s.width, right = -1, inked = 0;
  for (int y = 432; y < 432 + 40; ++y) {  // the title's line at 60 % of the height
    for (int x = 0; x < s.width; ++x) {
      Rgba p = s.At(x, y);
      if (p.r > 180 && p.g > 140 && p.b < 120) {  // the highlight yellow over the blue
        left = std::min(left, x);
        right = std::max(right, x);
        ++inked;
      }
    }
  }
  ASSERT_GT(inked, 200) << "no title drawn";
  const double width = TitleWidth("Loading 'sprint'");
  EXPECT_NEAR(right + 1 - left, width, 4.0);
  EXPECT_NEAR((left + right + 1) / 2.0, 640, 3.0);
}

}  // namespace
