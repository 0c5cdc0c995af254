// Cups played as a player plays them, in the real game on fixture courses: a cup won race
// by race, a cup lost with the last life, an aborted cup race and what it says, a cup left
// in progress, the choice moving on after a won cup, and the cup screen's requirements
// measured in its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/state_manager.h"
#include "data/settings.h"
#include "game/events.h"
#include "game/game_context.h"
#include "render/font.h"
#include "render/graphics.h"
#include "states/cup_requirements.h"
#include "states/screens.h"
#include "support/game_run.h"
#include "support/gl_context.h"
#include "support/reset_globals.h"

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
    "*[struct]1[cup]two[name]Two easy[num]2[1]easy[2]easy\n"
    "*[struct]2[event]e1[name]Starter[num]2[1]c1[2]c2\n"
    "*[struct]2[event]e2[name]Other[num]1[1]c10\n"
    "*[struct]2[event]e3[name]Hard[num]1[1]lost\n"
    "*[struct]2[event]e4[name]Short[num]1[1]short\n";

// The fixture's events with one more in first place, holding `cups`.
std::string EventsFirst(const std::vector<std::string>& cups) {
  std::string first = "*[struct]2[event]e0[name]First[num]" + std::to_string(cups.size());
  for (std::size_t i = 0; i < cups.size(); ++i) {
    first += "[" + std::to_string(i + 1) + "]" + cups[i];
  }
  std::string events = kEvents;
  events.insert(events.find("*[struct]2"), first + "\n");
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
                              {680, "key Right"},   // the second cup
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
  game.dir.Write("data/courses/events.lst", EventsFirst({"lost"}));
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
// The race-over box says so, in dark red under "Race aborted".
TEST_F(CupRun, AnAbortedCupRaceCostsALife) {
  game.dir.Write("data/courses/events.lst", EventsFirst({"short"}));
  game.dir.Write("user/players", kPlayers);
  GameRunResult r = Run(Then({{40, "key Escape"},  // abort the race
                              {44, "key Return"},  // race over: to the cup screen
                              {48, "key Return"},  // Ok: the cup is lost
                              {52, "key Escape"},
                              {56, "key Escape"}}),
                        200, "--screenshot 43:" + game.dir.File("over.png"));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FramesRun(r), 57) << r.output;
  EXPECT_EQ(RaceEnds(game.dir.Read("race.csv")).size(), 1u);
  EXPECT_EQ(game.dir.Read("user/players"), kPlayers);
  Screenshot over;
  ASSERT_TRUE(over.Load(game.dir.File("over.png")));
  int red = 0;  // the line under the title, at 150 pixels from the top
  for (int y = 148; y < 175; ++y) {
    for (int x = 0; x < over.width; ++x) {
      const Rgba p = over.At(x, y);
      red += p.r > 140 && p.r - p.g > 70 && p.r - p.b > 70;
    }
  }
  EXPECT_GT(red, 60) << "no word of the life the abort cost";
}

// A cup with a race behind it is left only after the question: "No" keeps the cup where
// it was (its second race wins it), "Yes" loses it (it starts again from its first race,
// and that race alone wins nothing).
TEST_F(CupRun, LeavingACupInProgressAsksFirst) {
  struct Case {
    const char* answer;
    std::vector<std::pair<int, std::string>> steps;  // from the question on
    long frames;
    bool won;
  };
  const Case cases[] = {
      {"no",
       {{348, "key Return"},  // "No": back to the cup, at its second race
        {352, "key Return"},  // Race!
        {358, "key Space"},
        {680, "key Return"},  // race over: the cup is won
        {684, "key Return"},  // Ok
        {688, "key Escape"},
        {692, "key Escape"}},
       693,
       true},
      {"yes",
       {{348, "key Left"},
        {350, "key Return"},  // "Yes": the cup selection
        {354, "key Return"},  // Continue: the same cup from its start
        {358, "key Return"},  // Race!
        {364, "key Space"},
        {686, "key Return"},  // race over: the cup's second race is next
        {690, "key Escape"},  // the question again
        {694, "key Left"},
        {696, "key Return"},  // "Yes"
        {700, "key Escape"},
        {704, "key Escape"}},
       705,
       false},
  };
  for (const Case& c : cases) {
    game.dir.Write("data/courses/events.lst", EventsFirst({"two"}));
    game.dir.Write("user/players", kPlayers);
    std::vector<std::pair<int, std::string>> steps = {{340, "key Return"},   // to the cup
                                                      {344, "key Escape"}};  // the question
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    GameRunResult r = Run(Then(steps), 900);
    EXPECT_EQ(r.status, 0) << c.answer << r.output;
    EXPECT_EQ(FramesRun(r), c.frames) << c.answer << r.output;
    EXPECT_EQ(RaceEnds(game.dir.Read("race.csv")).size(), 2u) << c.answer;
    const bool won = game.dir.Read("user/players").find("c10 two") != std::string::npos;
    EXPECT_EQ(won, c.won) << c.answer;
  }
}

// Back from a won cup the selection stands on the cup the win opened: Return enters and
// drives that one.
TEST_F(CupRun, AWonCupMovesTheChoiceToTheCupItOpened) {
  game.dir.Write("data/courses/events.lst", EventsFirst({"short", "c2"}));
  game.dir.Write("user/players", kPlayers);
  GameRunResult r = Run(Then({{340, "key Return"},  // race over: the cup is won
                              {344, "key Return"},  // Ok: the selection, on the next cup
                              {348, "key Return"},  // Continue
                              {352, "key Return"},  // Race!
                              {358, "key Space"},
                              {680, "key Return"},  // race over: that cup is won too
                              {684, "key Return"},
                              {688, "key Escape"},
                              {692, "key Escape"}}),
                        900);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FramesRun(r), 693) << r.output;
  EXPECT_EQ(game.dir.Read("user/players"),
            "*[name]Racer[avatar]avatar01.png[unlocked] c10 short c2[active]1\n"
            "*[name]Bunny[avatar]avatar02.png[unlocked][active]0\n");
}

// The cup screen's requirements table as the game lays it out at 640 x 480 (a window the
// table fits in below the list) for a cup of `races` races, each asking `race`; measured with the
// game's own fonts.
struct MeasuredTable {
  RequirementsTable table;
  std::array<double, 3> nameWidth{};
  std::array<double, 3> timeWidth{};
};
MeasuredTable LayOutCupScreen(const CRaceDef& race, int races, const std::string& desc) {
  ResetGameGlobals();
  GlTestContext gl;
  gfx::InitGraphics();
  SetDataFolders(GLISSADE_DATA_DIR);
  EXPECT_TRUE(LoadFonts());
  ApplyFontOption();
  g_screen = CScreen{640, 480, 0.78f};
  CCupDef cup;
  cup.id = "decimals";
  cup.name = "Decimals";
  cup.desc = desc;
  cup.races.assign(static_cast<std::size_t>(races), &race);
  g_events = EventCatalogue{};
  g_events.cups.push_back(cup);
  g_events.cupIndex[cup.id] = 0;
  g_context.cup = cup.id;
  g_event.Enter(CupEntry::Chosen);
  g_stateManager.next = nullptr;  // entered at once
  g_event.OnEnter();
  MeasuredTable m;
  m.table = g_event.Requirements();
  for (int level = 0; level < 3; ++level) {
    const auto i = static_cast<std::size_t>(level);
    m.nameWidth[i] = TextWidth(g_fonts.currentFont, m.table.size, LevelName(level));
    m.timeWidth[i] = TextWidth(g_fonts.currentFont, m.table.size, m.table.cells[4 + i * 3].text);
  }
  g_context.cup.clear();
  g_events = EventCatalogue{};
  FreeFonts();
  gfx::ShutdownGraphics();
  return m;
}

// Where the picture differs from `ground` inside a box: the left and right edge of what is
// drawn there (right excluded), or {0, 0} when nothing is.
std::pair<int, int> Ink(const Screenshot& s, int left, int top, int right, int bottom,
                        Rgba ground) {
  int from = right, to = left;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const Rgba p = s.At(x, y);
      if (std::abs(p.r - ground.r) + std::abs(p.g - ground.g) + std::abs(p.b - ground.b) > 90) {
        from = std::min(from, x);
        to = std::max(to, x + 1);
      }
    }
  }
  return from < to ? std::pair{from, to} : std::pair{0, 0};
}

// The table names bronze, silver and gold on chips of their colours, and a limit of 34.5 s
// reads "34.5 s" (40 stays "40 s"): every text in the picture is as wide as the font makes
// the layout's text.
TEST_F(CupRun, TheCupScreenNamesTheLevelsAndShowsTheLimitsAsSet) {
  game.dir.Write("data/courses/events.lst",
                 "*[struct]0[race]r[group]default[course]sprint[light]evening[snow]1[wind]2"
                 "[time]40 37.25 34.5[herring]4 8 12\n"
                 "*[struct]1[cup]d[name]Decimals[desc]Limits as they were set.[num]2[1]r[2]r\n"
                 "*[struct]2[event]e[name]Only[num]1[1]d\n");
  game.dir.Write("user/players", kPlayers);
  const std::string shot = game.dir.File("cup.png");
  GameRunResult r = game.Run(StepScript({{4, "key Return"}, {8, "key Return"}, {12, "key Return"}}),
                             "--fixed-dt 0.02 --width 640 --height 480 --frames 20 "
                             "--screenshot 18:" +
                                 shot);
  ASSERT_EQ(r.status, 0) << r.output;
  CRaceDef race;
  race.time = {40, 37.25, 34.5};
  race.herring = {4, 8, 12};
  const MeasuredTable m = LayOutCupScreen(race, 2, "Limits as they were set.");
  const RequirementsTable& t = m.table;
  ASSERT_EQ(t.cells.size(), 11u);
  Screenshot s;
  ASSERT_TRUE(s.Load(shot));
  ASSERT_LE(t.top + t.height, s.height);
  const char* times[] = {"40 s", "37.25 s", "34.5 s"};
  for (int level = 0; level < 3; ++level) {
    const auto i = static_cast<std::size_t>(level);
    const RequirementsTable::Chip& c = t.chips[i];
    const Rgba fill = s.At(c.x + 2, c.y + 2);
    const Color4& want = LevelColor(level);
    EXPECT_NEAR(fill.r, want.r, 3) << LevelName(level);
    EXPECT_NEAR(fill.g, want.g, 3) << LevelName(level);
    EXPECT_NEAR(fill.b, want.b, 3) << LevelName(level);
    const auto [nameLeft, nameRight] =
        Ink(s, c.x + 2, c.y + 2, c.x + c.width - 2, c.y + c.height - 1, fill);
    EXPECT_NEAR(nameRight - nameLeft, m.nameWidth[i], 4) << LevelName(level);
    const RequirementsTable::Cell& time = t.cells[4 + i * 3];
    EXPECT_EQ(time.text, times[i]);
    const Rgba ground = s.At(c.x + 1, time.y + 1);
    const auto [timeLeft, timeRight] =
        Ink(s, c.x, time.y, c.x + c.width, time.y + t.rowStep - 4, ground);
    EXPECT_NEAR(timeRight - timeLeft, m.timeWidth[i], 4) << times[i];
  }
}

}  // namespace
