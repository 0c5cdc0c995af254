// The cup calibration's rules on fixture races: three cups of one race each, measured runs
// written as the calibration keeps them, and one change per rule that must break it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "data/files.h"
#include "support/temp_dir.h"

namespace {

// The numbers a case changes; the defaults keep every rule.
struct Fixture {
  double handsOff = 0;      // time of a hands-off run that finishes; 0: it never does
  int paddleHerring = 2;    // herring of a paddle-only run that finishes in 60 s
  double strongSeed2 = 50;  // the strong rider's time on its second wind seed
  double goldA = 52;        // gold time of the first cup's race
  double beginnerA = 50;    // beginner times: margins 20 %, 12 % and 2 % to bronze
  double beginnerB = 50;
  double beginnerC = 50;
};

std::string Run(double time, int herring, bool finished = true) {
  return "{\"time\": " + std::to_string(time) + ", \"herring\": " + std::to_string(herring) +
         ", \"finished\": " + (finished ? "true" : "false") + "}";
}

std::string Race(const std::string& key, double bronze, double gold) {
  return "{\"key\": \"" + key + "\", \"time\": [" + std::to_string(bronze) + ", " +
         std::to_string((bronze + gold) / 2) + ", " + std::to_string(gold) +
         "], \"herring\": [5, 8, 10]}";
}

std::string Runs(const Fixture& f, double beginner, bool windy) {
  const std::string strong =
      windy ? "[" + Run(49, 12) + ", " + Run(f.strongSeed2, 11) + "]" : "[" + Run(49, 12) + "]";
  return "{\"strong\": " + strong + ", \"steady\": " + Run(55, 9) +
         ", \"beginner\": " + Run(beginner, 6) +
         ", \"hands-off\": " + Run(f.handsOff > 0 ? f.handsOff : 200, 6, f.handsOff > 0) +
         ", \"paddle-only\": " + Run(60, f.paddleHerring) + "}";
}

std::string Json(const Fixture& f) {
  return "{\"races\": [" + Race("a", 60, f.goldA) + ", " + Race("b", 56, 51) + ", " +
         Race("c", 51, 50) + "],\n" +
         "\"cups\": [{\"cup\": \"one\", \"races\": [\"a\"]}, {\"cup\": \"two\", \"races\": "
         "[\"b\"]}, {\"cup\": \"three\", \"races\": [\"c\"]}],\n" +
         "\"runs\": {\"a\": " + Runs(f, f.beginnerA, true) +
         ", \"b\": " + Runs(f, f.beginnerB, false) + ", \"c\": " + Runs(f, f.beginnerC, false) +
         "}}\n";
}

TEST(CupCalibration, EachRuleFailsOnTheRaceThatBreaksIt) {
  const struct {
    const char* rule;
    Fixture f;
    const char* said;  // "" when every rule holds
  } cases[] = {
      {"all hold", {}, ""},
      {"hands-off", {.handsOff = 58}, "a: hands-off reaches level 0"},
      {"paddle-only", {.paddleHerring = 6}, "a: paddle-only reaches level 0"},
      {"strong on every seed", {.strongSeed2 = 53}, "a: the strong rider misses gold on seed 2"},
      {"gold within 5 %", {.goldA = 55}, "a: gold allows 55.0 s, over 5 % above"},
      {"first cup",
       {.beginnerA = 54},
       "a: the beginner's margin to bronze is 11% in the first cup"},
      {"last cup", {.beginnerC = 46}, "c: the beginner's margin to bronze is 11% in the last cup"},
      {"falling", {.beginnerB = 44}, "two: the beginner's margin rises to 27% from 20%"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string fixture = dir.Write("fixture.json", Json(c.f));
    const std::string out = dir.File("said.txt");
    const std::string command = std::string("python3 ") + GLISSADE_CALIBRATION + " --rules " +
                                fixture + " > " + out + " 2>&1";
    const int status = std::system(command.c_str());
    std::string said;
    ASSERT_TRUE(ReadWholeFile(out, said));
    ASSERT_TRUE(WIFEXITED(status)) << c.rule;
    const bool holds = std::string(c.said).empty();
    EXPECT_EQ(WEXITSTATUS(status), holds ? 0 : 1) << c.rule << ":\n" << said;
    if (holds) {
      EXPECT_EQ(said, "") << c.rule;
    } else {
      EXPECT_NE(said.find(c.said), std::string::npos) << c.rule << ":\n" << said;
    }
  }
}

}  // namespace
