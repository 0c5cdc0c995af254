// The racing controls a player changes, in the real game: the controls screen reached from
// the configuration writes controls.txt (a key in use is swapped only when pressed twice, a
// menu key is refused), a race steers with the new key and no longer with the old ones, and
// a damaged controls.txt gives the default controls with a message.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/game_run.h"

namespace {

class ControlsRun : public ::testing::Test {
 protected:
  ControlsRun() { game.AddSprint("sprint", 150); }

  // A practice race, the intro skipped, with `keys` held from frame 10 on; the race log's
  // text.
  std::string RaceHolding(const std::vector<std::string>& keys, const std::string& log) {
    std::string script = "5 press Space\n6 release Space\n";
    for (const std::string& k : keys) script += "10 press " + k + "\n";
    last = game.Run(script,
                    "--practice default/sprint --fixed-dt 0.02 --seed 3 --width 160 "
                    "--height 90 --frames 120 --race-log " +
                        game.dir.File(log));
    EXPECT_EQ(last.status, 0) << last.output;
    return game.dir.Read(log);
  }

  GameData game;
  GameRunResult last;
};

TEST_F(ControlsRun, AReboundKeySteersAndTheOldKeysNoLonger) {
  game.dir.Write("user/controls.txt", "*[action]steer_left[key]J[key2]\n");
  const std::string straight = RaceHolding({}, "straight.csv");
  ASSERT_GT(straight.size(), 1000u);
  EXPECT_NE(RaceHolding({"J"}, "new.csv"), straight) << "the new key does not steer";
  EXPECT_EQ(RaceHolding({"A", "Left"}, "old.csv"), straight) << "an old key still steers";
  EXPECT_EQ(last.output.find("controls.txt"), std::string::npos) << last.output;
}

TEST_F(ControlsRun, ADamagedControlsFileGivesTheDefaultsWithAMessage) {
  const std::string straight = RaceHolding({}, "straight.csv");
  const std::string left = RaceHolding({"A"}, "left.csv");
  ASSERT_NE(left, straight);
  struct Damaged {
    const char* text;
    const char* message;  // part of what the game says
  };
  const Damaged cases[] = {
      {"\x7f\x45LF\x02\x01 binary junk\n", "the default controls are used"},
      {"*[action]steer_left[key]Hyper\n", "unknown key 'Hyper'"},
      {"*[action]steer_left[key]J\n*[action]jump[key]J\n", "the default controls are used"},
  };
  for (const Damaged& c : cases) {
    SCOPED_TRACE(c.text);
    game.dir.Write("user/controls.txt", c.text);
    EXPECT_EQ(RaceHolding({"A"}, "damaged.csv"), left) << "A no longer steers";
    EXPECT_NE(last.output.find(c.message), std::string::npos) << last.output;
    EXPECT_NE(last.output.find("controls.txt"), std::string::npos) << last.output;
  }
}

// Main menu, configuration, its Controls button, then on the controls screen: steer left
// takes J; jump asks for T, which trick has, and takes it on the second press (trick gets
// Space); trick refuses F5; Ok.
TEST_F(ControlsRun, TheControlsScreenRebindsSwapsAndRefuses) {
  std::vector<std::pair<int, std::string>> steps = {
      {4, "key Return"}, {8, "key Down"}, {10, "key Down"}, {12, "key Return"}};
  int f = 16;
  for (int i = 0; i < 6; ++i, f += 2) steps.push_back({f, "key Tab"});
  steps.push_back({f, "key Return"});  // the controls screen
  steps.push_back({f + 4, "key Return"});
  steps.push_back({f + 6, "key J"});
  f += 8;
  for (int i = 0; i < 4; ++i, f += 2) steps.push_back({f, "key Down"});  // jump's key
  steps.push_back({f, "key Return"});
  steps.push_back({f + 2, "key T"});  // offered: frame f + 4 shows the message
  const int offered = f + 4;
  steps.push_back({f + 6, "key T"});
  steps.push_back({f + 8, "key Down"});  // trick's key
  steps.push_back({f + 10, "key Return"});
  steps.push_back({f + 12, "key F5"});
  const int refused = f + 14;
  steps.push_back({f + 16, "key Escape"});  // keeps trick's key
  f += 18;
  for (int i = 0; i < 30; ++i, f += 2) steps.push_back({f, "key Tab"});  // to Ok
  steps.push_back({f, "key Return"});
  const long frames = f + 6;
  GameRunResult r = game.Run(
      StepScript(steps), "--fixed-dt 0.02 --seed 5 --width 480 --height 270 --frames " +
                             std::to_string(frames) + " --screenshot " + std::to_string(offered) +
                             ":" + game.dir.File("offered.png") + " --screenshot " +
                             std::to_string(refused) + ":" + game.dir.File("refused.png"));
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string controls = game.dir.Read("user/controls.txt");
  EXPECT_NE(controls.find("*[action]steer_left[key]J[key2]Left"), std::string::npos) << controls;
  EXPECT_NE(controls.find("*[action]jump[key]T[key2][pad]y"), std::string::npos) << controls;
  EXPECT_NE(controls.find("*[action]trick[key]Space[key2][pad]b"), std::string::npos) << controls;
  // The offer and the refusal are lines in the highlight yellow under the table.
  for (const char* picture : {"offered.png", "refused.png"}) {
    Screenshot shot;
    ASSERT_TRUE(shot.Load(game.dir.File(picture))) << picture;
    int yellow = 0;
    for (int y = shot.height * 82 / 100; y < shot.height * 89 / 100; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        const Rgba p = shot.At(x, y);
        yellow += p.r > 200 && p.g > 150 && p.b < 80;
      }
    }
    EXPECT_GT(yellow, 100) << picture << ": no message under the table";
  }
}

}  // namespace
