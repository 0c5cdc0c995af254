// Highscores in runs of the real game: a finished practice race enters the list and the
// user folder's "highscore" holds it, an aborted race stores nothing, and the highscore
// screen shows the list or "No entries for this race".
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "game/highscores.h"
#include "support/game_run.h"

namespace {

// The last line of the race log: the race's time, how far down the rider got (metres) and
// the herring collected.
struct RaceEnd {
  float time = 0;
  double down = 0;
  int herring = 0;
};

RaceEnd LastLogLine(const std::string& log) {
  RaceEnd end;
  std::istringstream in(log);
  std::string line, last;
  std::getline(in, line);  // header
  while (std::getline(in, line)) last = line;
  long frame;
  double time, x, y, z, vx, vy, vz, speed;
  if (std::sscanf(last.c_str(), "%ld,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%d", &frame, &time, &x, &y, &z,
                  &vx, &vy, &vz, &speed, &end.herring) == 10) {
    end.time = static_cast<float>(time);
    end.down = -z;
  }
  return end;
}

std::string Line(const std::string& course, const std::string& player, int points, int herring,
                 float time) {
  char tenths[32];
  std::snprintf(tenths, sizeof tenths, "%.1f", static_cast<double>(time));
  return "*[group] default [course] " + course + " [plyr] " + player + " [pts] " +
         std::to_string(points) + " [herr] " + std::to_string(herring) + " [time] " + tenths + "\n";
}

class ScoreRun : public ::testing::Test {
 protected:
  ScoreRun() {
    game.AddSprint("sprint");
    game.AddSprint("other");
  }
  GameRunResult Race(const std::string& script, long frames) {
    return game.Run(script,
                    "--practice default/sprint --fixed-dt 0.02 --seed 7 --width 160 "
                    "--height 90 --frames " +
                        std::to_string(frames) + " --race-log " + game.dir.File("race.csv"));
  }
  // Scores that were there before: one far above any race on the sprint, one far below,
  // and one on another course.
  const std::string kBefore = Line("other", "Ann", 300, 4, 12.5f) +
                              Line("sprint", "Bob", 9999, 11, 1.0f) +
                              Line("sprint", "Cid", 1, 0, 99.9f);
  GameData game;
};

TEST_F(ScoreRun, AFinishedPracticeRaceEntersTheList) {
  game.dir.Write("user/highscore", kBefore);
  GameRunResult run = Race(
      "5 press Space\n6 release Space\n10 press Up\n60 release Up\n80 press Left\n"
      "95 release Left\n96 press Right\n110 release Right\n",
      800);
  ASSERT_EQ(run.status, 0) << run.output;
  const RaceEnd end = LastLogLine(game.dir.Read("race.csv"));
  ASSERT_GE(end.down, 150) << "the race did not reach the finish line";
  // The sprint is 200 m long; its last frame's time is the race's time.
  const int points = static_cast<int>(end.herring * 10 + (200.0 - end.time * 10.0f));
  ASSERT_GT(points, 1) << "the race is too slow to score on this course";
  EXPECT_EQ(game.dir.Read("user/highscore"),
            Line("other", "Ann", 300, 4, 12.5f) + Line("sprint", "Bob", 9999, 11, 1.0f) +
                Line("sprint", "Racer", points, end.herring, end.time) +
                Line("sprint", "Cid", 1, 0, 99.9f));
}

TEST_F(ScoreRun, AnAbortedRaceStoresNothing) {
  game.dir.Write("user/highscore", kBefore);
  GameRunResult run = Race("5 press Space\n6 release Space\n40 press Escape\n", 50);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_LT(LastLogLine(game.dir.Read("race.csv")).down, 150) << "the race was not aborted";
  EXPECT_EQ(game.dir.Read("user/highscore"), kBefore);
}

// Pixels of white text (drawn over the background blue 102, 153, 204) in rows
// [top, top + rows) and columns [left, right).
int TextPixels(const Screenshot& s, int top, int rows, int left, int right) {
  int text = 0;
  for (int y = top; y < top + rows && y < s.height; ++y) {
    for (int x = left; x < right && x < s.width; ++x) {
      const Rgba p = s.At(x, y);
      text += p.r > 170 && p.g > 200 && p.b > 220;
    }
  }
  return text;
}

// Player selection, U (no menu snow), three steps down to "Highscore list", the screen
// pictured, then back to the main menu and quit. At 640 x 480 the first list row starts
// at y = 239, below the course's frame, 15 pixels high; its place and points stand at the
// list's left edge. "No entries for this race" takes the first row's place, centred.
TEST_F(ScoreRun, TheScreenShowsTheListOrNoEntries) {
  struct Case {
    const char* name;
    std::string highscore;
    bool entries;
  };
  const Case cases[] = {
      {"no file", "", false},
      {"another course only", Line("other", "Ann", 300, 4, 12.5f), false},
      {"the first course", kBefore, true},
  };
  for (const Case& c : cases) {
    if (!c.highscore.empty()) game.dir.Write("user/highscore", c.highscore);
    const std::string shot = game.dir.File(std::string("score.png"));
    GameRunResult run = game.Run(
        "4 press Return\n5 release Return\n8 press U\n9 release U\n"
        "10 press Down\n11 release Down\n12 press Down\n13 release Down\n"
        "14 press Down\n15 release Down\n16 press Return\n17 release Return\n"
        "24 press Escape\n25 release Escape\n28 press Escape\n",
        "--fixed-dt 0.02 --width 640 --height 480 --frame-stats --frames 100 --screenshot 22:" +
            shot);
    ASSERT_EQ(run.status, 0) << c.name << "\n" << run.output;
    EXPECT_NE(run.output.find("frame-stats: frames 29 "), std::string::npos)
        << c.name << ": Escape did not lead back through the main menu\n"
        << run.output;
    Screenshot s;
    ASSERT_TRUE(s.Load(shot)) << c.name;
    const int left = TextPixels(s, 239, 16, s.width / 6, s.width * 3 / 10);
    const int middle = TextPixels(s, 239, 16, s.width * 3 / 8, s.width * 5 / 8);
    EXPECT_EQ(left > 50, c.entries) << c.name << ": " << left << " text pixels at the place";
    EXPECT_GT(middle, 50) << c.name << ": no names and no \"No entries\" in the first row";
  }
}

}  // namespace
