// The track marks: where the rider leaves them, their corners, alpha and texture repeat,
// the pieces of a strip, and the ring of the newest 10000.
#include "effects/track_marks.h"

#include <gtest/gtest.h>

#include "effects/effects_fixture.h"

namespace {

class TrackMarksTest : public ::testing::Test {
 protected:
  // Slides straight down the course for `frames` frames of `dt` at `speed` m/s, `above`
  // metres over the surface.
  void Slide(RacerBody& b, int frames, double dt = 0.02, double above = -0.01) {
    for (int i = 0; i < frames; ++i) {
      b.position.z += b.velocity.z * dt;
      b.position.y = GetElevation(b.position.x, b.position.z) + above;
      marks_.Add(b, dt, 4);
    }
  }
  EffectsFixture fx_;
  TrackMarkRing marks_;
};

TEST_F(TrackMarksTest, OnlyMarkingSurfacesAboveTypeZeroAtHighDetailTakeMarks) {
  struct Case {
    const char* course;
    Pixel surface;
    int detail;
    int terrain;
    bool marks;
  };
  const Case cases[] = {
      {"blue4", {0, 0, 255}, 4, 1, true},      {"blue3", {0, 0, 255}, 3, 1, true},
      {"blue2", {0, 0, 255}, 2, -1, false},    {"blue1", {0, 0, 255}, 1, -1, false},
      {"white", {255, 255, 255}, 4, 0, false},  // type 0, even with the flag
      {"grey", {128, 128, 128}, 4, 2, false},   // no flag
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(fx_.Load(c.course, c.surface));
    marks_.Clear();
    RacerBody b = RiderAt(15, -100);
    int terrain = -2;
    for (int i = 0; i < 10; ++i) {
      b.position.z -= 0.2;
      terrain = marks_.Add(b, 0.02, c.detail);
    }
    EXPECT_EQ(terrain, c.terrain) << c.course;
    EXPECT_EQ(marks_.Count() > 0, c.marks) << c.course;
  }
}

TEST_F(TrackMarksTest, CornersLieBesideTheRiderJustAboveTheSnow) {
  ASSERT_TRUE(fx_.Load("blue", {0, 0, 255}));
  RacerBody b = RiderAt(15, -100);
  b.forwardAxis = Normalized({1, 0, -1});  // heading down and to the right
  marks_.Add(b, 0.02, 4);
  b.position += Vec3{0.3, 0, -0.3};
  b.position.y = GetElevation(b.position.x, b.position.z) - 0.01;
  marks_.Add(b, 0.02, 4);
  ASSERT_EQ(marks_.Count(), 1u);  // the start grew into a quad of its own
  const TrackQuad& q = marks_.Quad(0);
  const Vec3 side = Normalized({1, 0, 1});  // (-f.z, 0, f.x)
  const Vec3 expected[4] = {Vec3{15, 0, -100} - side * 0.35, Vec3{15, 0, -100} + side * 0.35,
                            b.position + side * 0.35, b.position - side * 0.35};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(q.corners[k].x, expected[k].x, 1e-12) << k;
    EXPECT_NEAR(q.corners[k].z, expected[k].z, 1e-12) << k;
    EXPECT_NEAR(q.corners[k].y, GetElevation(expected[k].x, expected[k].z) + 0.08, 1e-12) << k;
    const Vec3 n = GetSurfaceNormal(expected[k].x, expected[k].z);
    EXPECT_NEAR(q.normals[k].y, n.y, 1e-12);
  }
  EXPECT_EQ(q.u, (std::array<float, 4>{0, 1, 1, 0}));
}

TEST(TrackAlpha, FadesWithHeightAboveTheSurface) {
  const std::pair<double, int> cases[] = {{0, 127}, {0.1, 63}, {0.19, 6}, {-0.2, 255}, {-0.5, 255}};
  for (auto [distance, alpha] : cases) EXPECT_EQ(TrackAlpha(distance), alpha) << distance;
}

TEST_F(TrackMarksTest, AStripHasAStartMiddlesAndAnEndAndJumpsSplitIt) {
  ASSERT_TRUE(fx_.Load("blue", {0, 0, 255}));
  RacerBody b = RiderAt(15, -50);
  Slide(b, 6);
  // The zero-length start became the first quad, a start piece with an area; the newest
  // quad is the end piece, the ones between are middles.
  ASSERT_EQ(marks_.Count(), 5u);
  EXPECT_EQ(marks_.Quad(0).piece, kTrackStart);
  EXPECT_GT((marks_.Quad(0).corners[3] - marks_.Quad(0).corners[0]).Length(), 0.1);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(marks_.Quad(i).piece, kTrackMiddle) << i;
  EXPECT_EQ(marks_.Quad(4).piece, kTrackEnd);
  EXPECT_TRUE(marks_.StripOpen());
  // A jump ends the strip; the landing starts a new one with its own start piece.
  Slide(b, 3, 0.02, 0.5);
  EXPECT_FALSE(marks_.StripOpen());
  EXPECT_EQ(marks_.Count(), 5u);
  EXPECT_EQ(marks_.Quad(4).piece, kTrackEnd);
  Slide(b, 3);
  ASSERT_EQ(marks_.Count(), 7u);
  EXPECT_EQ(marks_.Quad(5).piece, kTrackStart);
  EXPECT_EQ(marks_.Quad(6).piece, kTrackEnd);
  // Strips are continuous: each quad starts where the one before ended.
  EXPECT_EQ(marks_.Quad(3).corners[0], marks_.Quad(2).corners[3]);
  EXPECT_EQ(marks_.Quad(3).corners[1], marks_.Quad(2).corners[2]);
  // A strip that never grew leaves nothing behind.
  marks_.Clear();
  Slide(b, 1);
  marks_.EndStrip();
  EXPECT_EQ(marks_.Count(), 0u);
}

TEST_F(TrackMarksTest, TheTrackPictureRepeatsEverySevenTenthsOfAMetre) {
  ASSERT_TRUE(fx_.Load("blue", {0, 0, 255}));
  RacerBody b = RiderAt(15, -50, -0.01, 7);  // 0.14 m a frame of 0.02 s
  Slide(b, 52);                              // the start, then 50 quads: 7 m
  const TrackQuad& first = marks_.Quad(1);
  const TrackQuad& last = marks_.Quad(marks_.Count() - 1);
  EXPECT_FLOAT_EQ(first.v[0], 1);
  EXPECT_NEAR(last.v[2] - first.v[0], 7 / 0.7, 1e-4);
  EXPECT_NEAR(first.v[2] - first.v[0], 0.2, 1e-6);
}

TEST_F(TrackMarksTest, ASteepSideSlopeLeavesNoMark) {
  ASSERT_TRUE(fx_.Load("side", {0, 0, 255}, true));
  RacerBody flat = RiderAt(10, -50);
  Slide(flat, 3);
  EXPECT_EQ(marks_.Count(), 2u);
  RacerBody steep = RiderAt(27, -50);
  ASSERT_GT(GetElevation(27.35, -50) - GetElevation(26.65, -50), 0.7);
  Slide(steep, 1);
  EXPECT_FALSE(marks_.StripOpen());
  EXPECT_EQ(marks_.Count(), 2u);
}

TEST_F(TrackMarksTest, TheRingReplacesItsOldestQuads) {
  ASSERT_TRUE(fx_.Load("long", {0, 0, 255}));
  RacerBody b = RiderAt(15, -10, -0.01, 0.5);  // 1 cm a frame
  Slide(b, 2);
  const Vec3 firstCorner = marks_.Quad(0).corners[0];
  Slide(b, static_cast<int>(TrackMarkRing::kCapacity) - 1);
  ASSERT_EQ(marks_.Count(), TrackMarkRing::kCapacity);
  EXPECT_EQ(marks_.Quad(0).corners[0], firstCorner);
  Slide(b, 1);
  EXPECT_EQ(marks_.Count(), TrackMarkRing::kCapacity);
  EXPECT_EQ(marks_.Quad(0).corners[0],
            marks_.Quad(1).corners[0] - (marks_.Quad(1).corners[0] - marks_.Quad(0).corners[0]));
  EXPECT_NE(marks_.Quad(0).corners[0], firstCorner) << "the oldest quad went first";
  EXPECT_EQ(marks_.Quad(TrackMarkRing::kCapacity - 1).piece, kTrackEnd);
  EXPECT_EQ(marks_.Quad(TrackMarkRing::kCapacity - 2).piece, kTrackMiddle);
}

}  // namespace
