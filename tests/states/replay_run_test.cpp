// Replays of the real game: a race driven by keys, kept as a replay and played back by the
// game and by glissade-sim, gives the same race log line for line; a replay that does not
// fit the game or the data is refused with a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "support/game_run.h"

namespace {

// A sprint course is set up for each test, and the replay is kept by the game under
// user/replays/last.rpl.
class ReplayRun : public ::testing::Test {
 protected:
  ReplayRun() { game.AddSprint("sprint", 60); }

  // Steering, paddling, a jump, a pause and a reset in the wind, then on to the finish.
  GameRunResult RaceAndKeep() {
    // The race log goes to race.csv, and the run ends once the race-over screen has kept the
    // replay that the tests read back.
    return game.Run(
        "5 press Space\n6 release Space\n10 press Up\n40 release Up\n45 press Space\n"
        "60 release Space\n70 press Left\n85 release Left\n90 press P\n91 release P\n"
        "100 press P\n101 release P\n110 press R\n111 release R\n200 press Up\n",
        "--practice default/sprint --wind 3 --fixed-dt 0.02 --seed 11 --width 160 "
        "--height 90 --frames 900 --race-log " +
            game.dir.File("race.csv"));
  }

  // No input script is given, so the replay alone drives the race. The fixed step, window size and
  // frame count match RaceAndKeep, so the two race logs can be compared byte for byte.
  GameRunResult Play(const std::string& replay, const std::string& log) {
    return game.Run("", "--replay " + replay + " --fixed-dt 0.02 --width 160 --height 90 " +
                            "--frames 900 --race-log " + game.dir.File(log));
  }

  // stdout and stderr both go to the output file, so a refusal message can be searched there. A
  // run killed by a signal returns -1 rather than an exit code.
  int Sim(const std::string& replay, const std::string& out) {
    std::string command = std::string(GLISSADE_SIM) + " --data-dir " + game.dir.File("data") +
                          " --replay " + replay + " > " + game.dir.File(out) + " 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string LastReplay() const { return game.dir.File("user/replays/last.rpl"); }

  GameData game;
};

TEST_F(ReplayRun, APlayedReplayRepeatsTheRaceFrameForFrame) {
  GameRunResult raced = RaceAndKeep();
  ASSERT_EQ(raced.status, 0) << raced.output;
  const std::string kept = game.dir.Read("user/replays/last.rpl");
  ASSERT_FALSE(kept.empty()) << "the race over screen kept no replay";
  // Both the resume and the reset records must be in the replay; without them, playback would skip
  // the pause and the reset and ride another line.
  EXPECT_NE(kept.find("\n*[resume]"), std::string::npos) << "the pause is not in the replay";
  EXPECT_NE(kept.find("\n*[reset]"), std::string::npos) << "the reset is not in the replay";
  const std::string raceLog = game.dir.Read("race.csv");
  ASSERT_GT(raceLog.size(), 1000u);

  // The game plays a copy, so the check below can tell whether playing rewrote last.rpl.
  game.dir.Write("kept.rpl", kept);
  GameRunResult played = Play(game.dir.File("kept.rpl"), "played.csv");
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_EQ(game.dir.Read("played.csv"), raceLog) << "the game played another race";
  EXPECT_EQ(game.dir.Read("user/replays/last.rpl"), kept)
      << "playing a replay must not replace the last race's replay";

  ASSERT_EQ(Sim(game.dir.File("kept.rpl"), "sim.csv"), 0) << game.dir.Read("sim.csv");
  EXPECT_EQ(game.dir.Read("sim.csv"), raceLog) << "glissade-sim played another race";
}

struct BadReplay {
  const char* what;
  std::function<std::string(const std::string&)> change;  // of the replay's text
  const char* message;                                    // part of the refusal
};

std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_F(ReplayRun, ADamagedOrForeignReplayIsRefused) {
  ASSERT_EQ(RaceAndKeep().status, 0);
  const std::string kept = game.dir.Read("user/replays/last.rpl");
  ASSERT_FALSE(kept.empty());
  // Each case changes the good replay's text. "cut short" keeps everything up to the newline
  // before the last step record. "a record too many" appends a second copy of that record. The
  // rest swap the first match with ReplaceFirst.
  const BadReplay cases[] = {
      {"empty", [](const std::string&) { return std::string(); }, "empty"},
      {"not a replay", [](const std::string&) { return std::string("*[name]x\n"); },
       "not a replay"},
      {"another version",
       [](const std::string& t) { return ReplaceFirst(t, "[version]", "[version]9."); },
       "version 9."},
      {"cut short", [](const std::string& t) { return t.substr(0, t.rfind("\n*[s]") + 1); },
       "cut short"},
      {"a record too many",
       [](const std::string& t) { return t + t.substr(t.rfind("\n*[s]") + 1); }, "padded"},
      {"a broken step", [](const std::string& t) { return ReplaceFirst(t, "[k]", "[k]XZ"); },
       "damaged"},
      {"a step of no number",
       [](const std::string& t) { return ReplaceFirst(t, "*[s]0x", "*[s]zz"); }, "damaged"},
      {"a light out of range",
       [](const std::string& t) { return ReplaceFirst(t, "[light]0", "[light]7"); },
       "out of range"},
      {"an unknown course",
       [](const std::string& t) { return ReplaceFirst(t, "default/sprint", "default/nowhere"); },
       "no course"},
  };
  // Every damaged form must make both the game and glissade-sim exit with a nonzero status, and
  // the game must name the problem without crashing.
  for (const BadReplay& c : cases) {
    SCOPED_TRACE(c.what);
    game.dir.Write("bad.rpl", c.change(kept));
    GameRunResult played = Play(game.dir.File("bad.rpl"), "bad.csv");
    EXPECT_NE(played.status, 0);
    EXPECT_NE(played.output.find(c.message), std::string::npos) << played.output;
    EXPECT_EQ(played.output.find("Segmentation"), std::string::npos);
    EXPECT_NE(Sim(game.dir.File("bad.rpl"), "bad-sim.txt"), 0);
  }
}

// One changed file of the course (an extra object in its items list) makes every replay
// raced on it a replay of another course.
TEST_F(ReplayRun, AReplayOfAChangedCourseIsRefused) {
  ASSERT_EQ(RaceAndKeep().status, 0);
  // The replay is copied before items.lst changes, so it still describes the course as it was
  // raced.
  game.dir.Write("kept.rpl", game.dir.Read("user/replays/last.rpl"));
  const std::string items = game.dir.Read("data/courses/default/sprint/items.lst");
  // One extra herring appended to the course's items list is enough for the replay to be refused.
  game.dir.Write("data/courses/default/sprint/items.lst",
                 items + "*[name]herring[x]12[z]30[height]1[diam]1\n");
  GameRunResult played = Play(game.dir.File("kept.rpl"), "changed.csv");
  EXPECT_EQ(played.status, 1) << played.output;
  EXPECT_NE(played.output.find("have changed"), std::string::npos) << played.output;
  // An empty race log shows that the refusal came before any racing frame.
  EXPECT_EQ(game.dir.Read("changed.csv"), "") << "a refused replay raced anyway";
  EXPECT_EQ(Sim(game.dir.File("kept.rpl"), "changed-sim.txt"), 1);
  EXPECT_NE(game.dir.Read("changed-sim.txt").find("have changed"), std::string::npos);
}

// K on the race-over screen of a practice race keeps the replay under the course's name and
// the time, once, with one message; the game plays the copy as the race it was.
TEST_F(ReplayRun, KOnTheRaceOverScreenKeepsANamedCopy) {
  // K is pressed twice on the race-over screen, and only one named copy may result.
  GameRunResult raced = game.Run(
      StepScript({{5, "key Space"}, {10, "press Up"}, {350, "key K"}, {356, "key K"}}),
      "--practice default/sprint --fixed-dt 0.02 --seed 11 --width 160 --height 90 --frames "
      "362 --race-log " +
          game.dir.File("race.csv"));
  ASSERT_EQ(raced.status, 0) << raced.output;
  std::vector<std::string> copies;
  for (const auto& entry : std::filesystem::directory_iterator(game.dir.File("user/replays"))) {
    const std::string name = entry.path().filename().string();
    // The copy's name is the course with its slash turned into a dash, followed by an 8-digit and
    // a 6-digit group.
    if (std::regex_match(name, std::regex(R"(default-sprint-\d{8}-\d{6}\.rpl)")))
      copies.push_back(name);
  }
  ASSERT_EQ(copies.size(), 1u) << "one copy for the race, however often K is pressed";
  const std::string copy = "user/replays/" + copies[0];
  EXPECT_EQ(game.dir.Read(copy), game.dir.Read("user/replays/last.rpl"));
  const std::string message = "the race's replay is kept as";
  const std::size_t said = raced.output.find(message);
  ASSERT_NE(said, std::string::npos) << raced.output;
  // The search restarts just past the first message, so any second announcement is found.
  EXPECT_EQ(raced.output.find(message, said + 1), std::string::npos) << "said twice";

  GameRunResult played = Play(game.dir.File(copy), "played.csv");
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_EQ(game.dir.Read("played.csv"), game.dir.Read("race.csv"));
}

}  // namespace
