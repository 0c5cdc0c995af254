#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/events.h"
#include "game/race_result.h"

namespace {

CRaceDef Race(std::array<double, 3> time, std::array<int, 3> herring) {
  CRaceDef race;
  race.time = time;
  race.herring = herring;
  return race;
}

TEST(CupRaceResult, EachLevelIsTestedAndTheLastOneMetCounts) {
  const CRaceDef race = Race({60, 50, 40}, {5, 10, 15});
  struct Case {
    double time;
    int herring;
    int result;
  };
  const Case cases[] = {
      {55.0, 6, 0},  {45.0, 12, 1},  {40.0, 15, 2},  // the limits themselves count
      {35.0, 11, 1},                                 // fast enough, herring short of level 2
      {39.0, 4, -1}, {61.0, 20, -1}, {60.0, 5, 0},  {60.000001, 5, -1}, {0.0, 0, -1}, {0.0, 15, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CupRaceResult(race, c.time, c.herring), c.result) << c.time << " s, " << c.herring;
  }
  // Levels out of order: level 1 is missed, level 2 is met.
  EXPECT_EQ(CupRaceResult(Race({60, 50, 70}, {0, 0, 0}), 55, 0), 2);
  // A race time in single precision is compared widened: 59.9f is just above 59.9.
  EXPECT_EQ(CupRaceResult(Race({59.9, 1, 1}, {0, 0, 0}), 59.9f, 0), -1);
}

TEST(CupProgress, LivesFollowTheResultsUntilTheCupIsWonOrLost) {
  struct Case {
    int races;
    std::vector<int> results;
    std::vector<int> lives;      // after each result
    std::vector<int> raceAfter;  // the race to drive after each result
    CupReady outcome;
    int level;  // of a won cup
  };
  const Case cases[] = {
      {3, {-1, 0, 2, -1, 1}, {2, 2, 4, 3, 4}, {0, 1, 2, 2, 2}, CupReady::Won, 2},
      {3, {-1, -1, -1}, {2, 1, 0}, {0, 0, 0}, CupReady::Lost, 0},
      {2, {2, 2}, {4, 6}, {1, 1}, CupReady::Won, 3},
      {1, {0}, {1}, {0}, CupReady::Won, 1},
      {3, {0, 0, 0}, {3, 3, 3}, {1, 2, 2}, CupReady::Won, 1},
      {3, {2, 2, 2}, {5, 7, 9}, {1, 2, 2}, CupReady::Won, 3},
      {3, {1, 1, 1}, {4, 5, 6}, {1, 2, 2}, CupReady::Won, 2},
      {2, {-1, 1, -1, -1}, {1, 2, 1, 0}, {0, 1, 1, 1}, CupReady::Lost, 0},
  };
  for (const Case& c : cases) {
    CupProgress p = StartCupProgress(c.races);
    EXPECT_EQ(p.lives, c.races);
    EXPECT_EQ(p.driven, 0);
    for (std::size_t i = 0; i < c.results.size(); ++i) {
      const bool last = i + 1 == c.results.size();
      EXPECT_EQ(ApplyRaceResult(p, c.races, c.results[i]), last && c.outcome == CupReady::Won)
          << c.races << " races, result " << i;
      EXPECT_EQ(p.lives, c.lives[i]) << c.races << " races, result " << i;
      EXPECT_EQ(p.race, c.raceAfter[i]) << c.races << " races, result " << i;
      EXPECT_EQ(p.driven, static_cast<int>(i) + 1) << "failed races count as driven";
      if (!last) {
        EXPECT_EQ(p.ready, CupReady::Racing) << c.races << " races, result " << i;
      }
    }
    EXPECT_EQ(p.ready, c.outcome);
    if (c.outcome == CupReady::Won) {
      EXPECT_EQ(CupLevel(p.lives, c.races), c.level);
    }
    // A cup that is over takes no more results.
    const CupProgress over = p;
    EXPECT_FALSE(ApplyRaceResult(p, c.races, 2));
    EXPECT_EQ(p.lives, over.lives);
    EXPECT_EQ(p.race, over.race);
    EXPECT_EQ(p.driven, over.driven);
  }
}

TEST(CupProgress, TheLevelIsTheLivesPerRaceRoundedUp) {
  struct Case {
    int lives, races, level;
  };
  const Case cases[] = {{7, 3, 3}, {3, 3, 1}, {4, 3, 2}, {6, 3, 2}, {9, 3, 3},
                        {1, 1, 1}, {0, 3, 0}, {1, 4, 1}, {5, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CupLevel(c.lives, c.races), c.level) << c.lives << " lives, " << c.races;
  }
}

TEST(RaceFigures, AverageSpeed) {
  EXPECT_DOUBLE_EQ(AverageSpeedKmh(100, 10), 36.0);
  EXPECT_EQ(AverageSpeedKmh(100, 0), 0.0);
  EXPECT_EQ(AverageSpeedKmh(100, -1), 0.0);
}

// A limit shows the decimals it has and no more: a player reads 34.5 as it was set.
TEST(RaceFigures, TimeLimitsKeepTheirDecimals) {
  const std::pair<double, const char*> cases[] = {
      {34.5, "34.5"}, {40, "40"},     {41.25, "41.25"}, {59.9, "59.9"}, {100, "100"},
      {0.05, "0.05"}, {12.999, "13"}, {170.1, "170.1"}, {0, "0"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(TimeLimitText(seconds), text) << seconds;
}

}  // namespace
