// The spray: how much a sub-step throws, where it throws none, a particle's life, and the
// cap of 10000.
#include "effects/snow_spray.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/message_log.h"
#include "effects/effects_fixture.h"
#include "support/logged.h"

namespace {

// Each case paints its texels with alpha 200 on an otherwise transparent 16 x 16 picture and lists
// the box expected for each of the four variants. The expected boxes pad a visible texel by one
// texel on each side, clipped to its quadrant: texel (3, 4) gives x 2..5 and y 3..6, and texel
// (15, 15) gives 14..16. A quadrant with nothing visible expects a zero-size box at its top-left
// corner.
TEST(SnowSpray, ParticleShapesHoldTheSamplesThatReadVisibleTexels) {
  struct Case {
    std::string what;
    std::vector<std::array<int, 2>> texels;  // x, y on a 16 x 16 picture, alpha 200
    // Per variant: the box in texels (x0, x1, y0, y1, rows from the top).
    std::array<std::array<int, 4>, 4> boxes;
  };
  const Case cases[] = {
      {"nothing shows: empty boxes at the quadrants' corners",
       {},
       {{{0, 0, 0, 0}, {8, 8, 0, 0}, {0, 0, 8, 8}, {8, 8, 8, 8}}}},
      {"a texel in the middle of quadrant 0",
       {{3, 4}},
       {{{2, 5, 3, 6}, {8, 8, 0, 0}, {0, 0, 8, 8}, {8, 8, 8, 8}}}},
      {"a texel at quadrant 1's left edge is also read from quadrant 0",
       {{8, 2}},
       {{{7, 8, 1, 4}, {8, 10, 1, 4}, {0, 0, 8, 8}, {8, 8, 8, 8}}}},
      {"a texel in the picture's corner",
       {{15, 15}},
       {{{0, 0, 0, 0}, {8, 8, 0, 0}, {0, 0, 8, 8}, {14, 16, 14, 16}}}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> px(16 * 16 * 4, 0);
    // Alpha is byte 3 of each RGBA texel, and the colour bytes stay 0, so only alpha decides what
    // is visible.
    for (auto [x, y] : c.texels) px[(y * 16 + x) * 4 + 3] = 200;
    const ParticleShapes shapes = FindParticleShapes(px, 16, 16);
    for (int v = 0; v < 4; ++v) {
      const ParticleShape& s = shapes[v];
      const auto [x0, x1, y0, y1] = c.boxes[v];
      // The box is kept in fractions of the picture, so it is scaled by 16 to compare in texels.
      EXPECT_FLOAT_EQ(s.box.s0 * 16, x0) << c.what << ", variant " << v;
      EXPECT_FLOAT_EQ(s.box.s1 * 16, x1) << c.what << ", variant " << v;
      EXPECT_FLOAT_EQ(s.box.tTop * 16, y0) << c.what << ", variant " << v;
      EXPECT_FLOAT_EQ(s.box.tBottom * 16, y1) << c.what << ", variant " << v;
      // The same box on the particle's square, y up from the bottom of the quadrant.
      const Quadrant q = ParticleQuadrant(v);
      // A quadrant is half the picture wide, so doubling maps it onto the particle's 0..1 square.
      // For example, box s0 = 2/16 in quadrant 0 gives x0 = 0.25. The y values flip because t
      // counts rows from the top.
      EXPECT_FLOAT_EQ(s.x0, (s.box.s0 - q.s0) * 2) << c.what;
      EXPECT_FLOAT_EQ(s.x1, (s.box.s1 - q.s0) * 2) << c.what;
      EXPECT_FLOAT_EQ(s.y0, (q.tBottom - s.box.tBottom) * 2) << c.what;
      EXPECT_FLOAT_EQ(s.y1, (q.tBottom - s.box.tTop) * 2) << c.what;
    }
  }
  // A 0 x 0 picture has no texels to read, and an odd 15 x 15 one has no texel edge at its middle.
  // Both are still expected to give every variant the full width of its quadrant, starting at the
  // quadrant's s0.
  for (int size : {0, 15}) {
    const ParticleShapes whole =
        FindParticleShapes(std::vector<std::uint8_t>(size * size * 4, 255), size, size);
    for (int v = 0; v < 4; ++v) {
      EXPECT_EQ(whole[v].x1 - whole[v].x0, 1.0f) << "size " << size;
      EXPECT_EQ(whole[v].box.s0, ParticleQuadrant(v).s0) << "size " << size;
    }
  }
}

// A positive turn makes the right side the outer one, and the negative case mirrors the amounts.
// From 40 m/s on, speed stops adding. The braking-only amount follows h and speed below that: 20
// at h = 0.01 and 40 m/s, and 20 × 2 × 10/40 = 10 at h = 0.02 and 10 m/s.
TEST(SnowSpray, AmountsBySpeedSteeringAndBraking) {
  struct Case {
    double h, speed, turnFactor, turnAnimation;
    bool braking;
    double left, right;
  };
  const Case cases[] = {
      {0.01, 40, 1, 1, true, 20, 55},  // outer point 5 + 20 + 30, inner only braking
      {0.01, 40, -1, -1, true, 55, 20},
      {0.01, 80, 1, 1, true, 20, 55},  // full from 40 m/s on
      {0.01, 20, 0.5, -0.5, false, 7.5, 1.25},
      {0.02, 10, 0, 0, true, 10, 10},
      {0.01, 40, 0, 0, false, 0, 0},
      {0.1, 0, 1, -1, true, 0, 0},  // at rest nothing, whatever the controls
  };
  for (const Case& c : cases) {
    RacerBody b;
    b.turnFactor = c.turnFactor, b.turnAnimation = c.turnAnimation, b.braking = c.braking;
    const SprayCounts n = SprayAmounts(b, c.h, c.speed);
    EXPECT_NEAR(n.left, c.left, 1e-9) << c.speed << " " << c.turnFactor;
    EXPECT_NEAR(n.right, c.right, 1e-9) << c.speed << " " << c.turnFactor;
  }
}

// Courses are loaded through fx_ before the rider is placed on them, and spray_ is the emitter
// under test.
class SnowSprayTest : public ::testing::Test {
 protected:
  EffectsFixture fx_;
  SnowSpray spray_;
};

// Each case reseeds and clears the spray so no particles carry over from the case before. Each
// then emits 100 sub-steps while braking and turning, which is enough to throw particles wherever
// spraying is allowed. Grey has no part flag, the airborne rider is 5 cm above the surface, and
// the resting one has speed 0.
TEST_F(SnowSprayTest, ThrowsOnlyFromSprayingSurfacesAndOnlyWhenOnThem) {
  struct Case {
    const char* course;
    Pixel surface;
    double above, speed;
    bool sprays;
  };
  const Case cases[] = {
      {"white", {255, 255, 255}, -0.01, 30, true},    {"blue", {0, 0, 255}, 0, 30, true},
      {"grey", {128, 128, 128}, -0.01, 30, false},  // no part flag
      {"airborne", {255, 255, 255}, 0.05, 30, false}, {"resting", {255, 255, 255}, -0.01, 0, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(fx_.Load(c.course, c.surface));
    spray_.Seed(1);
    spray_.Clear();
    RacerBody b = RiderAt(15, -100, c.above, c.speed);
    b.turnFactor = b.turnAnimation = 1;
    b.braking = true;
    for (int i = 0; i < 100; ++i) spray_.Emit(b, b.position, 0.01, c.speed);
    // Only emptiness is compared, because the exact count depends on the seeded random amounts.
    EXPECT_EQ(!spray_.Particles().empty(), c.sprays) << c.course;
  }
}

// Braking without turning throws 20 particles a board at h = 0.01 and 40 m/s, as in the amounts
// test, so one Emit gives 40.
TEST_F(SnowSprayTest, ThrowsFromBothBoardsUpAndOutwards) {
  ASSERT_TRUE(fx_.Load("white", {255, 255, 255}));
  spray_.Seed(2);
  RacerBody b = RiderAt(15, -100, -0.01, 40);
  b.braking = true;  // 20 a point at h = 0.01
  spray_.Emit(b, b.position, 0.01, 40);
  // ASSERT stops the test here, so the checks below run over exactly the 40 particles.
  ASSERT_EQ(spray_.Particles().size(), 40u);
  const double ground = GetElevation(15, -100);
  int left = 0;
  for (const SprayParticle& p : spray_.Particles()) {
    // side = forward x up = (0, 0, -1) x (0, 1, 0) = (1, 0, 0)
    const bool isLeft = p.position.x < 15;
    left += isLeft;
    // The boards sit 0.225 m to each side of x = 15 along side = (1, 0, 0), with up to 0.04 m of
    // scatter. The extra 1e-9 absorbs rounding at the edge of that range.
    EXPECT_NEAR(p.position.x, isLeft ? 14.775 : 15.225, 0.04 + 1e-9);
    EXPECT_NEAR(p.position.z, -100, 0.04 + 1e-9);
    EXPECT_DOUBLE_EQ(p.position.y, ground);
    EXPECT_EQ(p.alpha, 1);
    EXPECT_EQ(p.size, 0.035);
    // A particle starts with an age between -0.2 and 0, a death age between 0 and 1, and one of
    // the four variants 0..3.
    EXPECT_LE(p.age, 0);
    EXPECT_GE(p.age, -0.2);
    EXPECT_GE(p.deathAge, 0);
    EXPECT_LE(p.deathAge, 1);
    EXPECT_GE(p.variant, 0);
    EXPECT_LE(p.variant, 3);
  }
  EXPECT_EQ(left, 20);
}

// With age 0 and death age 0.5, one update of 0.1 s gives alpha (0.5 − 0.1)/0.5 = 0.8 and size
// 0.035 + 0.085 × 0.1/0.5 = 0.052. It moves x by 1 × 0.1 and takes 9.81 × 0.1 off the upward
// velocity. At age 0.55 the particle is past its death age and is removed.
TEST_F(SnowSprayTest, AParticleGrowsFadesFallsAndDies) {
  ASSERT_TRUE(fx_.Load("white", {255, 255, 255}));
  const Vec3 point{15, GetElevation(15, -100) + 1, -100};
  spray_.Create(point, {0, 0, 0}, 1);
  // Particles() is read-only, so const_cast is used to set the particle's fields. The reference p
  // is not used once the particle dies; a fresh one is taken for the second particle.
  SprayParticle& p = const_cast<SprayParticle&>(spray_.Particles()[0]);
  p.age = 0, p.deathAge = 0.5, p.velocity = {1, 2, 0}, p.position = point;
  spray_.Update(0.1);
  EXPECT_NEAR(p.alpha, 0.4 / 0.5, 1e-12);
  EXPECT_NEAR(p.size, 0.1 / 0.5 * 0.085 + 0.035, 1e-12);
  EXPECT_NEAR(p.position.x, 15.1, 1e-12);
  EXPECT_NEAR(p.velocity.y, 2 - 0.981, 1e-12);
  spray_.Update(0.35);
  EXPECT_NEAR(p.size, 0.45 / 0.5 * 0.085 + 0.035, 1e-12);
  spray_.Update(0.1);
  EXPECT_TRUE(spray_.Particles().empty()) << "dies at its death age";

  spray_.Create(point, {0, 0, 0}, 1);
  SprayParticle& deep = const_cast<SprayParticle&>(spray_.Particles()[0]);
  deep.age = 0, deep.deathAge = 1, deep.velocity = {0, -50, 0};
  spray_.Update(0.1);  // 5 m down: 4 m below the terrain
  EXPECT_TRUE(spray_.Particles().empty()) << "gone once 3 m under the snow";
}

// The message log is cleared first, so only this test's reports are counted. Creating 9990 and
// then 20 particles overshoots the 10000 cap and logs one report, and the next 500 are refused
// without another report. After Clear, 10001 particles at once are capped again and reported
// again. The log was not cleared in between, so the total reaches 2.
TEST_F(SnowSprayTest, TenThousandIsACapReportedOncePerRace) {
  ASSERT_TRUE(fx_.Load("white", {255, 255, 255}));
  ClearMessageLog();
  spray_.Create({15, 0, -100}, {0, 1, 0}, 9990);
  spray_.Create({15, 0, -100}, {0, 1, 0}, 20);
  spray_.Create({15, 0, -100}, {0, 1, 0}, 500);
  EXPECT_EQ(spray_.Particles().size(), SnowSpray::kCapacity);
  int reports = 0;
  for (const auto& line : MessageLog()) reports += line == "maximum number of particles exceeded";
  EXPECT_EQ(reports, 1);
  spray_.Clear();
  spray_.Create({15, 0, -100}, {0, 1, 0}, 10001);
  EXPECT_EQ(spray_.Particles().size(), SnowSpray::kCapacity);
  reports = 0;
  for (const auto& line : MessageLog()) reports += line == "maximum number of particles exceeded";
  EXPECT_EQ(reports, 2) << "a new race reports it again";
}

}  // namespace
