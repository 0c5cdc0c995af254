// Whole races driven by the headless runner on small fixture courses.
#include "race_runner.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "race/race_log.h"
#include "support/race_fixture.h"

namespace {

class RaceRunnerTest : public ::testing::Test {
 protected:
  // Runs the in-process runner on a fixture course under default/. An optional control script is
  // written into the data folder first. Returns the parsed per-frame lines; a non-zero status
  // fails the test and prints the error stream.
  std::vector<SimLine> Race(const std::string& course, long frames, const std::string& script = "",
                            int* status = nullptr) {
    RunnerOptions o;
    o.dataDir = fx_.data.Path();
    o.course = "default/" + course;
    o.frames = frames;
    if (!script.empty()) o.inputFile = fx_.data.Write("input.txt", script);
    std::ostringstream out, err;
    int rc = RunRace(o, out, err);
    if (status != nullptr) *status = rc;
    EXPECT_EQ(rc, 0) << err.str();
    return ParseSimOutput(out.str());
  }
  RaceFixture fx_;
};

TEST_F(RaceRunnerTest, APlainSlopeAcceleratesFromTheStartSpeed) {
  fx_.AddSlope("plain");
  auto run = Race("plain", 600);
  ASSERT_EQ(run.size(), 600u);
  // The first speed is near 3, and no frame drops below the 1.4 floor.
  EXPECT_NEAR(run[0].speed, 3, 0.3);
  double lowest = 1e9;
  for (const auto& l : run) lowest = std::min(lowest, l.speed);
  EXPECT_GE(lowest, 1.4);
  EXPECT_GT(run.back().speed, 10);
  EXPECT_LT(run.back().z, -80);
  EXPECT_NEAR(run.back().x, 15, 0.5);  // no input: straight down
  // 600 frames end at 10 s, so a frame lasts 1/60 s unless dt is set.
  EXPECT_NEAR(run.back().time, 10, 1e-3);
}

TEST_F(RaceRunnerTest, BrakingSlowsAndSteeringTurns) {
  fx_.AddSlope("plain");
  // Script lines read FRAME CONTROLS, and the letters hold from that frame on: B brakes and L
  // steers left.
  auto free = Race("plain", 400);
  auto braked = Race("plain", 400, "200 B\n");
  auto left = Race("plain", 400, "100 L\n");
  EXPECT_LT(braked.back().speed, free.back().speed - 2);
  EXPECT_EQ(braked[199].speed, free[199].speed);  // identical until the brake
  EXPECT_GT(std::fabs(left.back().x - 15), 1);
}

TEST_F(RaceRunnerTest, FrictionlessIceCannotSteer) {
  // The second map gives every cell the same value, which the test name calls frictionless ice.
  // Steering left from frame 0 must leave x within 1e-6 of the straight run.
  fx_.AddSlope(
      "ice", 380, false, [](int, int) { return Grey(127); },
      [](int, int) {
        return Pixel{0, 0, 255};
      });
  auto straight = Race("ice", 300);
  auto turning = Race("ice", 300, "0 L\n");
  EXPECT_NEAR(turning.back().x, straight.back().x, 1e-6);
}

TEST_F(RaceRunnerTest, ARampThrowsTheRiderIntoTheAir) {
  // A 2 m ramp across the course at 60..72 m, dropping straight back down.
  fx_.AddSlope("ramp", 380, false,
               [](int, int y) { return Grey(y >= 60 && y <= 72 ? 127 + (y - 60) * 4 : 127); });
  auto run = Race("ramp", 900);
  auto it = std::find_if(run.begin(), run.end(),
                         [](const SimLine& l) { return l.z < -74 && l.airborne; });
  ASSERT_NE(it, run.end());
  int airborneFrames = 0;
  for (const auto& l : run) airborneFrames += l.z < -70 && l.z > -100 && l.airborne;
  EXPECT_GT(airborneFrames, 10);
}

TEST_F(RaceRunnerTest, HerringAreCountedOnceEach) {
  // Four herring lie on the rider's line at x = 15, with one off it.
  for (int row : {30, 60, 90, 120}) fx_.AddItem("herring", 15, row);
  fx_.AddItem("herring", 3, 100);  // off the line: never reached
  fx_.AddSlope("fish");
  auto run = Race("fish", 900);
  EXPECT_EQ(run.back().herring, 4);
  int steps = 0;
  // Counts the frames where the herring total changes; four changes means each was counted once.
  for (std::size_t i = 1; i < run.size(); ++i) steps += run[i].herring != run[i - 1].herring;
  EXPECT_EQ(steps, 4);
}

TEST_F(RaceRunnerTest, ATreeInTheWayStopsAndDeflects) {
  fx_.AddSlope("open");
  fx_.AddItem("tree", 16, 40, 3, 2.5);  // just right of the line the rider takes
  // Order matters here: 'open' is added before the tree and 'tree' after it.
  fx_.AddSlope("tree");
  auto hit = Race("tree", 600);
  auto clear = Race("open", 600);
  // Returns the first line past z. If the rider never gets there, it returns an empty line and
  // records a failure.
  auto at = [](const std::vector<SimLine>& run, double z) {
    auto it = std::find_if(run.begin(), run.end(), [&](const SimLine& l) { return l.z < z; });
    EXPECT_NE(it, run.end()) << "the rider never passed " << z;
    return it == run.end() ? SimLine{} : *it;
  };
  EXPECT_LT(at(hit, -42).speed, at(clear, -42).speed * 0.9);
  EXPECT_GT(std::fabs(hit.back().x - clear.back().x), 0.3);
}

TEST_F(RaceRunnerTest, TheRaceEndsAtTheFinishLineOrAfterTheRunOut) {
  // Both courses are 60 long; the third argument adds a run-out.
  fx_.AddSlope("short", 60);
  fx_.AddSlope("runout", 60, true);
  auto line = Race("short", 3600);
  // Without a run-out the output ends on the first line at or past -60, well before the frame
  // budget, with finished 0.
  ASSERT_LT(line.size(), 3600u);
  EXPECT_LE(line.back().z, -60);
  EXPECT_GT(line[line.size() - 2].z, -60);
  EXPECT_EQ(line.back().finished, 0);

  auto runout = Race("runout", 3600);
  ASSERT_LT(runout.size(), 3600u);
  // With a run-out the race goes on past the line with finished 1, slows below 3 and then ends.
  // The clock stays at the time the line was crossed.
  EXPECT_EQ(runout.back().finished, 1);
  EXPECT_LT(runout.back().speed, 3);
  auto first =
      std::find_if(runout.begin(), runout.end(), [](const SimLine& l) { return l.finished; });
  EXPECT_LT(first->z, -60);
  EXPECT_GT(runout.size(), static_cast<std::size_t>(first - runout.begin()) + 5);
  EXPECT_EQ(runout.back().time, first->time);  // the clock stopped at the finish
}

// The controls column of a race log, read back as a control script, replays the race to
// the same lines: jumps, tricks, brakes and steering around a ramp and a herring.
TEST_F(RaceRunnerTest, ARaceLogReplaysToTheSameLines) {
  fx_.AddItem("herring", 15, 8);
  fx_.AddSlope("ramp", 380, false,
               [](int, int y) { return Grey(y >= 60 && y <= 72 ? 127 + (y - 60) * 4 : 127); });
  auto run = [&](const std::string& script) {
    RunnerOptions o;
    o.dataDir = fx_.data.Path();
    o.course = "default/ramp";
    o.frames = 900;
    o.dt = 1.0 / 50;
    o.inputFile = fx_.data.Write("script.txt", script);
    std::ostringstream out, err;
    EXPECT_EQ(RunRace(o, out, err), 0) << err.str();
    return out.str();
  };
  // Control letters combine on one line, and - stands for no control held.
  const std::string first = run("20 P\n45 -\n60 R\n90 LJ\n130 -\n150 TL\n200 B\n260 RP\n400 -\n");
  std::istringstream lines(first);
  std::string line, replay;
  std::getline(lines, line);
  // The first output line is the CSV header; the frame is the first column and the controls the
  // last.
  ASSERT_EQ(line, "frame,time,x,y,z,vx,vy,vz,speed,herring,airborne,finished,controls");
  std::set<std::string> held;
  while (std::getline(lines, line)) {
    const std::string controls = line.substr(line.rfind(',') + 1);
    held.insert(controls);
    // Each output line becomes a 'FRAME CONTROLS' line of a new script, one per frame.
    replay += line.substr(0, line.find(',')) + " " + controls + "\n";
  }
  EXPECT_EQ(held, (std::set<std::string>{"-", "P", "R", "LJ", "LT", "B", "RP"}));
  EXPECT_EQ(ParseSimOutput(first).back().herring, 1);
  // The replay lists the controls on every frame, yet must produce identical output.
  EXPECT_EQ(run(replay), first);
}

TEST_F(RaceRunnerTest, TheBinaryReportsBadScriptsWithTheirLine) {
  fx_.AddSlope("plain");
  std::string bad = fx_.data.Write("bad.txt", "# comment\n\n0 L\n5 Q\n");
  // This runs the separate sim binary. 'Q' is no control, so the script fails on its fourth line
  // and the error names it.
  std::string command = std::string(GLISSADE_SIM) + " --data-dir " + fx_.data.Path() +
                        " --course default/plain --frames 10 --input " + bad + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buf[512];
  while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
  int status = pclose(pipe);
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(text.find("line 4"), std::string::npos) << text;

  std::string good = std::string(GLISSADE_SIM) + " --data-dir " + fx_.data.Path() +
                     " --course default/plain --frames 3 > " + fx_.data.File("out.csv");
  ASSERT_EQ(std::system(good.c_str()), 0);
  EXPECT_EQ(ParseSimOutput(fx_.data.Read("out.csv")).size(), 3u);
}

// The wind of levels 1..3 pushes the rider off the straight line and out of its speed;
// the same seed blows the same wind, so a calibration run repeats to the frame.
TEST_F(RaceRunnerTest, WindPushesTheRiderAndRepeatsWithItsSeed) {
  fx_.AddSlope("plain");
  // Each call is a fresh runner. Comparing whole outputs checks that a run repeats frame for
  // frame.
  auto run = [&](int wind, unsigned seed) {
    RunnerOptions o;
    o.dataDir = fx_.data.Path();
    o.course = "default/plain";
    o.frames = 600;
    o.wind = wind;
    o.seed = seed;
    std::ostringstream out, err;
    EXPECT_EQ(RunRace(o, out, err), 0) << err.str();
    return out.str();
  };
  const std::string calm = run(0, 1);
  EXPECT_EQ(run(0, 7), calm) << "without wind the seed must not matter";
  for (int level : {1, 2, 3}) {
    const std::string windy = run(level, 5);
    EXPECT_EQ(run(level, 5), windy) << "level " << level << " did not repeat with its seed";
    EXPECT_NE(run(level, 6), windy) << "level " << level << " blew the same wind for two seeds";
    const SimLine still = ParseSimOutput(calm).back(), blown = ParseSimOutput(windy).back();
    EXPECT_GT(std::fabs(blown.x - still.x) + std::fabs(blown.z - still.z), 0.5)
        << "level " << level << " left the rider where the calm run ended";
  }
  EXPECT_EQ(run(0, 1), calm) << "a windy race left its wind blowing into the next";
}

TEST(RunnerArgs, TakesTheWindAndTheSeed) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    int wind;
    unsigned seed;
  };
  // Without --seed the seed is 1; wind levels 0 to 3 pass, and --seed needs a value.
  const Case cases[] = {
      {{"--wind", "2", "--seed", "42"}, true, 2, 42},
      {{"--wind", "0"}, true, 0, 1},
      {{"--wind", "3"}, true, 3, 1},
      {{"--wind", "4"}, false, 0, 0},
      {{"--wind", "-1"}, false, 0, 0},
      {{"--seed"}, false, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"glissade-sim", "--data-dir", "d", "--course", "g/c"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // argv points into the buffers of words, which outlives the parse.
    for (auto& w : words) argv.push_back(w.data());
    RunnerOptions o;
    std::string error;
    const bool ok = ParseRunnerArgs(static_cast<int>(argv.size()), argv.data(), o, error);
    EXPECT_EQ(ok, c.ok) << words.back() << ": " << error;
    if (ok && c.ok) {
      EXPECT_EQ(o.wind, c.wind);
      EXPECT_EQ(o.seed, c.seed);
    }
  }
}

TEST(ControlScript, ParsesAndRejects) {
  ControlScript script;
  std::string error;
  // Comments, blank lines and CRLF endings are accepted. Three commands remain, keyed by their
  // frame.
  ASSERT_TRUE(ParseControlScript("# a\n0 LP\n\n10 -\r\n20 JT\n", script, error));
  EXPECT_EQ(script.size(), 3u);
  EXPECT_EQ(script[10], "-");
  // Refused: no controls, a frame that is not a number, an unknown letter, an extra word, frames
  // out of order, or a negative frame. Each error names its line.
  for (const char* bad : {"5\n", "x L\n", "3 LX\n", "4 L extra\n", "9 L\n3 R\n", "-1 L\n"}) {
    ControlScript s;
    EXPECT_FALSE(ParseControlScript(bad, s, error)) << bad;
    EXPECT_NE(error.find("line "), std::string::npos);
  }
}

}  // namespace

namespace {

// Drives a race on `course` with the lines of `input`; the exit status and the output.
int Drive(RaceFixture& fx, const std::string& course, const std::string& input, std::string& out) {
  RunnerOptions o;
  o.dataDir = fx.data.Path();
  o.course = "default/" + course;
  o.drive = true;
  std::istringstream in(input);
  std::ostringstream os, err;
  // Commands come from the stream, and the output and error texts are joined for checking.
  const int rc = RunDrive(o, in, os, err);
  out = os.str() + err.str();
  return rc;
}

TEST(RaceRunnerDrive, StepsAsToldAndRidesAsTheScriptedRace) {
  RaceFixture fx;
  fx.AddSlope("plain");
  std::string driven;
  // Each line holds its controls for N frames. So 100 -, 50 L and 150 P is the 300-frame script
  // switching at 0, 100 and 150.
  ASSERT_EQ(Drive(fx, "plain", "100 -\n50 L\n150 P\n", driven), 0) << driven;
  RunnerOptions o;
  o.dataDir = fx.data.Path();
  o.course = "default/plain";
  o.frames = 300;
  o.inputFile = fx.data.Write("input.txt", "0 -\n100 L\n150 P\n");
  std::ostringstream scripted, err;
  ASSERT_EQ(RunRace(o, scripted, err), 0) << err.str();
  EXPECT_EQ(driven, scripted.str()) << "held controls from standard input ride the same race";
}

TEST(RaceRunnerDrive, PlacesTheRiderAndRefusesWhatItCannotRead) {
  RaceFixture fx;
  fx.AddSlope("plain");
  std::string out;
  // After the place line, '1 -' rides one frame, which must show x near 10, z near -60.2 and speed
  // near 12.
  ASSERT_EQ(Drive(fx, "plain", "place 10 -60 0 -12\n1 -\n", out), 0) << out;
  // The lines after 'ok' carry no CSV header, so it is put in front before parsing.
  auto lines = ParseSimOutput(out.substr(out.find("ok\n") + 3).insert(0, RaceLogHeader() + "\n"));
  ASSERT_EQ(lines.size(), 1u) << out;
  EXPECT_NEAR(lines[0].x, 10, 0.1);
  EXPECT_NEAR(lines[0].z, -60.2, 0.2);
  EXPECT_NEAR(lines[0].speed, 12, 0.5);
  // Refused with status 2 and the usage form: 0 or 3601 frames, an unknown control, a missing
  // control, place with three numbers, an unknown command.
  const char* const bad[] = {"0 P\n", "3601 P\n", "5 Q\n", "5\n", "place 1 2 3\n", "fly 1\n"};
  for (const char* line : bad) {
    EXPECT_EQ(Drive(fx, "plain", line, out), 2) << line;
    EXPECT_NE(out.find("expected 'N CONTROLS'"), std::string::npos) << out;
  }
}

}  // namespace
