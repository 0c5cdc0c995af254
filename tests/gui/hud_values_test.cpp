// What the HUD shows, apart from where: cup levels, the clock, the gauge, the progress
// share, the wind colour and the frame-rate counters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gui/hud.h"

namespace {

constexpr Color4 kWhite{255, 255, 255, 255}, kYellow{255, 204, 0, 255}, kGold{255, 215, 0, 255},
    kSilver{192, 192, 192, 255}, kBronze{205, 127, 50, 255}, kGreen{0, 128, 0, 255},
    kDarkRed{204, 0, 0, 255};

// Levels 0, 1, 2: 5 / 10 / 15 herring, 60 / 50 / 40 seconds.
const RaceRequirements kCup{{5, 10, 15}, {60, 50, 40}};

// A cup race (gameType 1) at the given time and herring count, with everything else left at its
// default.
HudView CupView(float t, int herring, const RaceRequirements* requirements = &kCup) {
  HudView v;
  v.gameType = 1;
  v.requirements = requirements;
  v.raceTime = t;
  v.herring = herring;
  return v;
}

// The shown time is the limit of the best level still open minus t, and a level closes when t
// reaches its limit: at t = 40 gold is gone, so 50 - 40 = 10 shows in silver. From 60 on, no level
// is left and the elapsed time shows in dark red.
TEST(HudValues, CupTimeCountsDownToTheBestLevelLeft) {
  struct Case {
    float t;
    double shown;
    Color4 colour;
  } cases[] = {
      {0, 40, kGold},   {30, 10, kGold},    {40, 10, kSilver},  {45, 5, kSilver},
      {55, 5, kBronze}, {60, 60, kDarkRed}, {65, 65, kDarkRed},
  };
  for (const auto& c : cases) {
    HudReading r = ReadHud(CupView(c.t, 0), false);
    EXPECT_DOUBLE_EQ(r.time, c.shown) << "t = " << c.t;
    EXPECT_EQ(r.timeColour, c.colour) << "t = " << c.t;
  }
}

// A level counts as reached when the count equals its requirement: 5 herring leaves 10 - 5 = 5 for
// silver, 12 leaves 15 - 12 = 3 for gold, and from 15 on the count itself shows in green.
TEST(HudValues, CupHerringCountsWhatTheNextLevelStillNeeds) {
  struct Case {
    int collected, shown;
    Color4 colour;
  } cases[] = {
      {0, 5, kBronze}, {3, 2, kBronze},  {5, 5, kSilver},  {7, 3, kSilver},
      {12, 3, kGold},  {15, 15, kGreen}, {20, 20, kGreen},
  };
  for (const auto& c : cases) {
    HudReading r = ReadHud(CupView(0, c.collected), false);
    EXPECT_EQ(r.herring, c.shown) << c.collected << " herring";
    EXPECT_EQ(r.herringColour, c.colour) << c.collected << " herring";
  }
}

TEST(HudValues, PracticeAndCupWithoutRequirementsShowPlainValues) {
  // The lambda is called at once to turn a cup view with requirements into a practice view, so
  // both ways of having nothing to count toward are covered.
  for (HudView v : {CupView(45, 7, nullptr), [] {
                      HudView p = CupView(45, 7);
                      p.gameType = 0;
                      return p;
                    }()}) {
    for (bool fontMode : {false, true}) {
      HudReading r = ReadHud(v, fontMode);
      EXPECT_DOUBLE_EQ(r.time, 45);
      EXPECT_EQ(r.herring, 7);
      // The plain colour depends only on the number mode: yellow with the font, white with the
      // digit glyphs.
      Color4 plain = fontMode ? kYellow : kWhite;
      EXPECT_EQ(r.timeColour, plain);
      EXPECT_EQ(r.herringColour, plain);
    }
  }
}

// Rounding to hundredths happens before the split: 59.996 becomes 6000 hundredths, which reads
// "01:00" "00", while 59.994 stays at 5999. Minutes grow past 59, and a negative time reads as
// zero.
TEST(HudValues, ClockFieldsComeFromOneRoundedTotal) {
  struct Case {
    double t;
    const char *main, *hundredths;
  } cases[] = {
      {0, "00:00", "00"},      {9.999, "00:10", "00"},  {59.994, "00:59", "99"},
      {59.996, "01:00", "00"}, {61.456, "01:01", "46"}, {3599.999, "60:00", "00"},
      {6000, "100:00", "00"},  {-0.5, "00:00", "00"},
  };
  for (const auto& c : cases) {
    RaceClock clock = FormatRaceTime(c.t);
    EXPECT_EQ(clock.main, c.main) << c.t << " s";
    EXPECT_EQ(clock.hundredths, c.hundredths) << c.t << " s";
  }
}

// Ahead of the ghost shows a minus, behind a plus; a level time is never "-0.00".
TEST(HudValues, GhostSplitIsSignedHundredths) {
  // A difference rounds to hundredths first and takes its sign afterwards: -0.004 rounds to zero
  // and reads "+0.00", while -0.005 reads "-0.01".
  struct Case {
    double difference;
    const char* text;
  } cases[] = {
      {-1.234, "-1.23"}, {0.45, "+0.45"},    {-0.004, "+0.00"}, {0, "+0.00"},
      {-0.005, "-0.01"}, {12.999, "+13.00"}, {-65.5, "-65.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGhostSplit(c.difference), c.text) << c.difference;
}

TEST(HudValues, GaugeFractionAndSectorFan) {
  // Points on the circle after the centre, and whether the end angle adds one more.
  struct Case {
    // The fraction rises by 0.25 per 30 km/h below 60, but only by 0.125 from 100 to 130, and it
    // stays at 1 from 160 up.
    double kmh, fraction;
    int circlePoints;
    // Circle points lie every 36 degrees of the sweep of 180 × f: f = 0.5 sweeps 90, giving points
    // at 0, 36 and 72 plus the end at 90. At f = 0 and f = 1 the end lands on a step, so no extra
    // point is added.
    bool endPoint;
  } cases[] = {
      {0, 0, 1, false},     {30, 0.25, 2, true},   {60, 0.5, 3, true}, {80, 0.625, 4, true},
      {100, 0.75, 4, true}, {130, 0.875, 5, true}, {160, 1, 6, false}, {200, 1, 6, false},
  };
  for (const auto& c : cases) {
    double f = GaugeFraction(c.kmh);
    EXPECT_NEAR(f, c.fraction, 1e-12) << c.kmh << " km/h";
    auto fan = GaugeSectorFan(f);
    ASSERT_EQ(fan.size(), 1u + c.circlePoints + (c.endPoint ? 1 : 0)) << c.kmh << " km/h";
    // The fan's first point is the dial centre, (58, 62).
    EXPECT_DOUBLE_EQ(fan[0][0], 58);
    EXPECT_DOUBLE_EQ(fan[0][1], 62);
    // The first point sits at 225 degrees, the last on the end angle, all at radius 54.
    const double end = (225 - 180 * f) * M_PI / 180;
    // 225 degrees has cosine -√0.5, so the first circle point lies left of the centre at every
    // fraction.
    EXPECT_NEAR(fan[1][0], 58 - 54 * std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(fan.back()[0], 58 + 54 * std::cos(end), 1e-6) << c.kmh << " km/h";
    EXPECT_NEAR(fan.back()[1], 62 + 54 * std::sin(end), 1e-6) << c.kmh << " km/h";
  }
  // Out-of-range fractions stay within the dial instead of looping or overrunning it.
  EXPECT_EQ(GaugeSectorFan(std::numeric_limits<double>::quiet_NaN()).size(), 2u);
  EXPECT_EQ(GaugeSectorFan(-3).size(), 2u);
  EXPECT_EQ(GaugeSectorFan(40).size(), 7u);
}

// The share is -z / playLength clamped to 0..1. A length of zero or less gives 0 instead of
// dividing, and z above 0 (behind the start) also gives 0.
TEST(HudValues, CourseProgressIsAShareNeverNaN) {
  struct Case {
    double z, playLength, share;
  } cases[] = {
      {0, 900, 0},  {-450, 900, 0.5}, {-900, 900, 1}, {-1200, 900, 1},
      {30, 900, 0}, {-450, 0, 0},     {-450, -5, 0},  {0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(CourseProgress(c.z, c.playLength), c.share)
        << "z " << c.z << ", length " << c.playLength;
  }
}

// Up to 50 the colour is blue with alpha rising linearly (25 gives 0.5). From 50 to 100 it blends
// from blue to red, so 75 gives 0.5 of each.
TEST(HudValues, WindColourFadesInBlueThenTurnsRed) {
  struct Case {
    double speed;
    Color4f colour;
  } cases[] = {
      {0, {0, 0, 1, 0}},        {25, {0, 0, 1, 0.5f}}, {50, {0, 0, 1, 1}},
      {75, {0.5f, 0, 0.5f, 1}}, {100, {1, 0, 0, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(WindColour(c.speed), c.colour) << "speed " << c.speed;
}

TEST(HudFrameRate, ShowsTheAverageOfEach50FramesFromWhenSwitchedOn) {
  HudState state;
  for (int i = 0; i < 49; ++i) state.CountFrame(true, 1.0f / 60);
  EXPECT_EQ(state.FrameRate(), 0) << "nothing before 50 frames";
  state.CountFrame(true, 1.0f / 60);
  // The 50th frame reports the average over the block: 50 frames of 1/60 s read 60.
  EXPECT_EQ(static_cast<int>(state.FrameRate()), 60);

  // A full new block replaces the old rate instead of averaging with it.
  for (int i = 0; i < 50; ++i) state.CountFrame(true, 1.0f / 30);
  EXPECT_EQ(static_cast<int>(state.FrameRate()), 30);

  // Switched off and on again: the count starts afresh, the old rate is not shown.
  for (int i = 0; i < 10; ++i) state.CountFrame(true, 1.0f / 60);
  // A frame counted while switched off discards the 10 frames already counted, so the next 49 show
  // nothing even though 60 was shown before.
  state.CountFrame(false, 1.0f / 60);
  for (int i = 0; i < 49; ++i) state.CountFrame(true, 1.0f / 60);
  EXPECT_EQ(state.FrameRate(), 0);
  state.CountFrame(true, 1.0f / 60);
  EXPECT_EQ(static_cast<int>(state.FrameRate()), 60);
}

}  // namespace
