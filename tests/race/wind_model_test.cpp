// The wind: its vector for every direction it can reach, its windows per level, gusts only
// where the level has them, and one step per frame at most.
#include "race/wind_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(WindVector, BlowsAlongItsDirectionForEveryAngle) {
  struct Case {
    double direction, x, z;
  };
  // Speed 50: x = 50 sin d, z = 10 cos d; the negative angles are the blustery window's.
  const Case cases[] = {{0, 0, 10},
                        {90, 50, 0},
                        {180, 0, -10},
                        {270, -50, 0},
                        {360, 0, 10},
                        {450, 50, 0},
                        {540, 0, -10},
                        {-90, -50, 0},
                        {-180, 0, -10},
                        {-200, 17.101, -9.397},
                        {-45, -35.355, 7.071},
                        {135, 35.355, -7.071}};
  for (const Case& c : cases) {
    const Vec3 w = WindVector(50, c.direction);
    EXPECT_NEAR(w.x, c.x, 1e-3) << c.direction;
    EXPECT_EQ(w.y, 0) << c.direction;
    EXPECT_NEAR(w.z, c.z, 1e-3) << c.direction;
  }
}

TEST(WindModel, LevelsOutsideOneToThreeSwitchItOff) {
  for (int level : {0, -1, 4}) {
    WindModel w;
    w.Init(3, 1);
    w.Init(level, 1);
    w.Update(1);
    EXPECT_FALSE(w.On()) << level;
    EXPECT_EQ(w.Speed(), 0);
    EXPECT_EQ(w.Direction(), 0);
    EXPECT_EQ(w.Vector(), Vec3{});
  }
}

// Level windows: speed centre and half width, direction half width and whether the
// direction centre may be anywhere in 0..180 or lies at 70..110 (or 180 further).
struct LevelCase {
  int level;
  double centreMin, centreMax, halfMin, halfMax, maxStepMin, maxStepMax;
  double directionHalfMin, directionHalfMax;
  bool gusts;
};
constexpr LevelCase kLevels[] = {
    {1, 20, 35, 10, 10, 0.1, 0.3, 0, 45, false},
    {2, 30, 60, 20, 20, 0.1, 0.5, 0, 45, false},
    {3, 40, 80, 15, 30, 0.1, 1.0, 90, 180, true},
};

TEST(WindModel, WindowsFollowTheLevel) {
  for (const LevelCase& c : kLevels) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      WindModel w;
      w.Init(c.level, seed);
      const WindWindows& win = w.Windows();
      const double centre = (win.speedMin + win.speedMax) / 2,
                   half = (win.speedMax - win.speedMin) / 2;
      EXPECT_GE(centre, c.centreMin - 1e-9) << c.level;
      EXPECT_LE(centre, c.centreMax + 1e-9) << c.level;
      EXPECT_GE(half, c.halfMin - 1e-9) << c.level;
      EXPECT_LE(half, c.halfMax + 1e-9) << c.level;
      EXPECT_GE(win.maxStep, c.maxStepMin);
      EXPECT_LE(win.maxStep, c.maxStepMax);
      const double dHalf = (win.directionMax - win.directionMin) / 2;
      const double dCentre = (win.directionMax + win.directionMin) / 2;
      EXPECT_GE(dHalf, c.directionHalfMin - 1e-9);
      EXPECT_LE(dHalf, c.directionHalfMax + 1e-9);
      if (c.level == 3) {
        EXPECT_TRUE(dCentre >= 0 && dCentre <= 180) << dCentre;
      } else {
        EXPECT_TRUE((dCentre >= 70 && dCentre <= 110) || (dCentre >= 250 && dCentre <= 290))
            << dCentre;
      }
      EXPECT_GE(w.Speed(), win.speedMin);
      EXPECT_LE(w.Speed(), centre + 1e-9);  // starts in the lower half of its window
    }
  }
}

TEST(WindModel, StaysInItsBoundsAndGustsOnlyWhenBlustery) {
  for (const LevelCase& c : kLevels) {
    int gustFrames = 0;
    for (unsigned seed = 1; seed <= 8; ++seed) {
      WindModel w;
      w.Init(c.level, seed);
      const WindWindows win = w.Windows();
      for (int frame = 0; frame < 6000; ++frame) {  // 100 s at 60 fps
        w.Update(1.0 / 60);
        ASSERT_GE(w.Speed(), 0);
        ASSERT_LE(w.Speed(), 100);
        ASSERT_GE(w.Direction(), win.directionMin);
        ASSERT_LE(w.Direction(), win.directionMax);
        if (w.Gusting()) ++gustFrames;
        if (!c.gusts) {
          ASSERT_LE(w.Speed(), win.speedMax + win.maxStep) << c.level;
        }
      }
    }
    if (c.gusts) {
      EXPECT_GT(gustFrames, 0) << "800 s of blustery wind without a gust";
    } else {
      EXPECT_EQ(gustFrames, 0) << c.level;
    }
  }
}

TEST(WindModel, TakesOneStepAfterMoreThanFortyMilliseconds) {
  WindModel w;
  w.Init(2, 7);
  const double speed = w.Speed(), direction = w.Direction();
  for (int i = 0; i < 4; ++i) w.Update(0.01);  // 0.04 s gathered: not more
  EXPECT_EQ(w.Speed(), speed);
  EXPECT_EQ(w.Direction(), direction);
  w.Update(0.01);
  EXPECT_NE(w.Speed(), speed);
  // A long frame is still one step.
  const double before = w.Speed();
  w.Update(5);
  EXPECT_LE(std::fabs(w.Speed() - before), w.Windows().maxStep + 1e-12);
}

}  // namespace
