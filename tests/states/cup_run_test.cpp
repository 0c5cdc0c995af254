// Cups played as a player plays them, in the real game on fixture courses: a cup won race
// by race, a cup lost with the last life, an aborted cup race, and the pictures of the
// cup selection, the cup screen and the race over a cup race.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_run.h"

namespace {

// The races a run drove, from its race log: the last line of each (frame numbers start
// again at 0 with every race).
struct RaceEnd {
  double time = 0;
  int herring = 0;
  int finished = 0;
};
std::vector<RaceEnd> RaceEnds(const std::string& csv) {
  std::vector<RaceEnd> ends;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    long frame = 0;
    double time = 0, v[7];
    int herring = 0, airborne = 0, finished = 0;
    if (std::sscanf(line.c_str(), "%ld,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%d,%d,%d", &frame, &time,
                    &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &herring, &airborne,
                    &finished) != 12) {
      continue;
    }
    if (frame == 0) ends.push_back({});
    if (!ends.empty()) ends.back() = {time, herring, finished};
  }
  return ends;
}

class CupRun : public ::testing::Test {
 protected:
  CupRun() {
    namespace fs = std::filesystem;
    game.AddSprint("sprint", 30);
    // A second group whose one course is a copy of the sprint.
    fs::create_directories(game.dir.File("data/courses/expert"));
    fs::copy(game.dir.File("data/courses/default/sprint"),
             game.dir.File("data/courses/expert/steep"), fs::copy_options::recursive);
    game.dir.Write("data/courses/expert/courses.lst", "*[name]Steep[dir]steep\n");
    game.dir.Write("data/courses/groups.lst", "*[dir]default\n*[dir]expert\n");
  }
  GameRunResult Run(const std::vector<std::pair<int, std::string>>& steps, long frames,
                    const std::string& more = "") {
    return game.Run(StepScript(steps),
                    "--fixed-dt 0.02 --seed 5 --width 320 --height 240 "
                    "--frame-stats --frames " +
                        std::to_string(frames) + " --race-log " + game.dir.File("race.csv") + " " +
                        more);
  }
  GameData game;
};

// The way into a cup's first race: the player selection, "Enter an event", "Continue" on
// the first cup, "Race!", and a key that skips the intro; the race ends about 290 frames
// after that (30 metres down the sprint).
const std::vector<std::pair<int, std::string>> kIntoTheFirstRace = {{4, "key Return"},
                                                                    {8, "key Return"},
                                                                    {12, "key Return"},
                                                                    {16, "key Return"},
                                                                    {22, "key Space"}};

std::vector<std::pair<int, std::string>> Then(std::vector<std::pair<int, std::string>> steps) {
  steps.insert(steps.begin(), kIntoTheFirstRace.begin(), kIntoTheFirstRace.end());
  return steps;
}

const char* const kPlayers =
    "*[name]Racer[avatar]avatar01.png[unlocked] c10[active]1\n"
    "*[name]Bunny[avatar]avatar02.png[unlocked][active]0\n";

// Race "easy" meets every level (two more lives), "steep" lies in the other group and
// misses level 2 by its herring (one more life), "hard" meets none (one life less).
const char* const kEvents =
    "*[struct]0[race]easy[group]default[course]sprint[light]sunny[time]999 999 999\n"
    "*[struct]0[race]steep[group]expert[course]steep[light]night[snow]2[time]999 999 999"
    "[herring]0 0 99\n"
    "*[struct]0[race]hard[group]default[course]sprint[light]cloudy[time]999 999 999"
    "[herring]99 99 99\n"
    "*[struct]1[cup]c1[name]Twice down[num]2[1]easy[2]steep\n"
    "*[struct]1[cup]c2[name]Next[num]1[1]easy\n"
    "*[struct]1[cup]c10[name]Elsewhere[num]1[1]easy\n"
    "*[struct]1[cup]lost[name]Too hard[num]2[1]hard[2]easy\n"
    "*[struct]1[cup]short[name]Short[num]1[1]easy\n"
    "*[struct]2[event]e1[name]Starter[num]2[1]c1[2]c2\n"
    "*[struct]2[event]e2[name]Other[num]1[1]c10\n"
    "*[struct]2[event]e3[name]Hard[num]1[1]lost\n"
    "*[struct]2[event]e4[name]Short[num]1[1]short\n";

// The fixture's events with one more in first place, holding `cup` alone.
std::string EventsFirst(const std::string& cup) {
  std::string events = kEvents;
  events.insert(events.find("*[struct]2"), "*[struct]2[event]e0[name]First[num]1[1]" + cup + "\n");
  return events;
}

// Both races met: the won cup is in the players file once, after the cup won before, and
// the next cup of the event can be entered (the run then takes two more Escapes to quit).
TEST_F(CupRun, ACupWonRaceByRaceOpensTheNextCup) {
  game.dir.Write("data/courses/events.lst", kEvents);
  game.dir.Write("user/players", kPlayers);
  GameRunResult r = Run(Then({{340, "key Return"},  // race over: the cup's second race
                              {344, "key Return"},  // Race!
                              {350, "key Space"},
                              {670, "key Return"},  // race over: the cup is won
                              {674, "key Return"},  // Ok: back to the cup selection
                              {678, "key Left"},    // the cup chooser
                              {680, "key Down"},    // the second cup
                              {682, "key Return"},  // open: its cup screen
                              {686, "key Escape"},
                              {690, "key Escape"},
                              {694, "key Escape"}}),
                        800);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FramesRun(r), 695) << r.output;
  const std::vector<RaceEnd> races = RaceEnds(game.dir.Read("race.csv"));
  ASSERT_EQ(races.size(), 2u) << "one race on each group's course";
  for (const RaceEnd& race : races) EXPECT_GT(race.time, 1.0);
  EXPECT_EQ(game.dir.Read("user/players"),
            "*[name]Racer[avatar]avatar01.png[unlocked] c10 c1[active]1\n"
            "*[name]Bunny[avatar]avatar02.png[unlocked][active]0\n");
  EXPECT_EQ(game.dir.Read("user/messages").find("cannot load the race"), std::string::npos);
}

// Two lives for two races: the failed first race is driven again and fails again, and the
// cup is over; "Ok" goes back to the cup selection.
TEST_F(CupRun, ACupIsLostWhenTheLivesRunOut) {
  game.dir.Write("data/courses/events.lst", EventsFirst("lost"));
  game.dir.Write("user/players", kPlayers);
  GameRunResult r = Run(Then({{340, "key Return"},  // race over: the same race again
                              {344, "key Return"},
                              {350, "key Space"},
                              {670, "key Return"},  // race over: no lives left
                              {674, "key Return"},  // Ok
                              {678, "key Escape"},
                              {682, "key Escape"}}),
                        800);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FramesRun(r), 683) << r.output;
  const std::vector<RaceEnd> races = RaceEnds(game.dir.Read("race.csv"));
  ASSERT_EQ(races.size(), 2u);
  for (const RaceEnd& race : races) EXPECT_LT(race.herring, 99);
  EXPECT_EQ(game.dir.Read("user/players"), kPlayers);
}

// Giving a cup race up costs a life like a failed race: with one life the cup is over.
TEST_F(CupRun, AnAbortedCupRaceCostsALife) {
  game.dir.Write("data/courses/events.lst", EventsFirst("short"));
  game.dir.Write("user/players", kPlayers);
  GameRunResult r = Run(Then({{40, "key Escape"},  // abort the race
                              {44, "key Return"},  // race over: to the cup screen
                              {48, "key Return"},  // Ok: the cup is lost
                              {52, "key Escape"},
                              {56, "key Escape"}}),
                        200);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FramesRun(r), 57) << r.output;
  EXPECT_EQ(RaceEnds(game.dir.Read("race.csv")).size(), 1u);
  EXPECT_EQ(game.dir.Read("user/players"), kPlayers);
}

}  // namespace
