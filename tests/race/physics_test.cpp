/*
 * Checks the racer physics pieces one at a time on a fixture slope. These are the drag table, snow
 * contact force, course bounds, the speed floor, the adaptive step and sphere-polygon tests. Tree
 * and item collisions and the controls and stunts are covered too. SetUp resets the global game
 * context and loads the course into it. It also loads a character shape and sound effects into
 * loopback audio, and sets the speed floors. body_ and model_ are references into race_, so each
 * call taking race_ sees changes made through them. Several tests write g_course directly.
 */
#include "race/physics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/sound.h"
#include "game/game_context.h"
#include "race/collision.h"
#include "race/controls.h"
#include "race/race_session.h"
#include "support/loopback_audio.h"
#include "support/race_fixture.h"
#include "world/course.h"
#include "world/environment.h"

namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx_.AddSlope("slope");
    ResetGameContext();
    ASSERT_TRUE(fx_.LoadNamed("slope", g_context.course_settings));
    ASSERT_TRUE(race_.model.LoadShape(fx_.data.File("char/ball"), "shape.lst"));
    InitRacerBody(body_);
    body_.min_speed = 1.4;
    body_.min_friction_speed = 2.8;
    audio_.LoadEffects({"tree_hit", "pickup1", "pickup2", "pickup3"});
  }
  // Returns the point `below` units under the surface along its normal; a negative value lies
  // above the snow.
  Vec3 SurfacePoint(double x, double z, double below) {
    Plane p = GetSurfacePlane(x, z);
    return Vec3{x, GetElevation(x, z), z} - p.normal * below;
  }

  LoopbackAudio audio_;
  RaceFixture fx_;
  RaceSession race_;
  RacerBody& body_ = race_.body;
  CCharacterModel& model_ = race_.model;
};

TEST(DragTable, InterpolatesAndExtrapolatesTheEndSegments) {
  // Between table points the value is linear, so 0.5 lands halfway between 1.35 and 0.6. Past the
  // ends the end segments continue. From -1 to -2 the value rises by 0.9 to 3.15, and from 6 to 7
  // it falls by 0.57 to -1.47.
  EXPECT_DOUBLE_EQ(DragCoefficientLog(-1), 2.25);
  EXPECT_DOUBLE_EQ(DragCoefficientLog(0.5), (1.35 + 0.6) / 2);
  EXPECT_DOUBLE_EQ(DragCoefficientLog(6), -0.9);
  EXPECT_NEAR(DragCoefficientLog(7), -1.47, 1e-12);
  EXPECT_NEAR(DragCoefficientLog(-2), 3.15, 1e-12);
}

TEST(DragTable, ASpeedThatIsNoNumberIndexesNothing) {
  // A NaN speed must not pick a segment; it gets the same value as -1.
  EXPECT_DOUBLE_EQ(DragCoefficientLog(std::nan("")), 2.25);
}

TEST_F(PhysicsTest, ContactForceActsBelowTheCompressionDepthAndIsCapped) {
  // At rest: no drag, no friction; depth 0.02 of the snow.
  Vec3 f = NetForce(race_, SurfacePoint(15, -100, 0.01), {0, 0, 0});
  // At this shallow depth the net force has length 196.2.
  EXPECT_NEAR(f.Length(), 196.20000000000002, 1e-9);
  EXPECT_FALSE(body_.airborne);
  Vec3 deep = NetForce(race_, SurfacePoint(15, -100, 5), {0, 0, 0});
  // Deep in the snow the contact part is capped: the force differs from a plain downward 196.2 by
  // exactly 3000.
  EXPECT_NEAR((deep - Vec3{0, -196.20000000000002, 0}).Length(), 3000, 1e-6);
  // A point 1 unit above the surface makes no contact, so the body counts as airborne.
  NetForce(race_, SurfacePoint(15, -100, -1), {0, 0, 0});
  EXPECT_TRUE(body_.airborne);
}

TEST_F(PhysicsTest, PaddlingFastPushesBack) {
  Vec3 p = SurfacePoint(15, -100, 0.1), v{0, 0, -20};
  Vec3 coasting = NetForce(race_, p, v);
  body_.paddling = true;
  Vec3 paddling = NetForce(race_, p, v);
  // At 20 m/s paddling adds a force against the motion. At 5 m/s it adds a forward push along -z.
  EXPECT_LT(Dot(paddling - coasting, v), 0);
  body_.paddling = true;
  Vec3 slow = NetForce(race_, p, {0, 0, -5});
  body_.paddling = false;
  EXPECT_GT(Dot(slow - NetForce(race_, p, {0, 0, -5}), Vec3{0, 0, -1}), 0);
}

TEST_F(PhysicsTest, TheCourseConfinesTheBody) {
  body_.position = {1, 0, 0.1};  // margin is 3
  ConfineToCourse(race_, 5);
  // x is moved in to the margin 3, and z above 0 is clamped to 0.
  EXPECT_EQ(body_.position.x, 3);
  EXPECT_EQ(body_.position.z, 0);
  body_.position = {40, 0, -381};
  ConfineToCourse(race_, 5);
  // Far to the side, x is moved in to 27. Past the course end the race is over, and the first
  // model node's transform is set.
  EXPECT_EQ(body_.position.x, 27);
  EXPECT_TRUE(TakeRaceOver(race_));
  EXPECT_DOUBLE_EQ(model_.Node(0)->transform.m[3][1], 0.36);
}

TEST_F(PhysicsTest, SpeedNeverDropsBelowTheMinimum) {
  body_.velocity = {0, 0, -0.5};
  // A speed of 0.5 is raised to length 1.4. A zero velocity has no direction, so it stays zero.
  ClampSpeed(race_);
  EXPECT_NEAR(body_.velocity.Length(), 1.4, 1e-12);
  body_.velocity = {};
  ClampSpeed(race_);
  EXPECT_EQ(body_.velocity.Length(), 0);
}

TEST_F(PhysicsTest, StepSizeStaysInItsBoundsFrameAfterFrame) {
  body_.position = {15, 0, -2};
  PlaceAtStart(body_);
  body_.velocity = {};
  SolveMotion(race_, 0.005);  // shorter than a step: one step of exactly dt
  EXPECT_GT(body_.position.z, -2 - 0.01);
  for (int i = 0; i < 600; ++i) {
    // 600 frames of 1/60 s make ten seconds, and the step size must stay in 0.01 to 0.1 on every
    // frame.
    StepSimulation(race_, 1.0 / 60);
    AdvanceRaceClock(race_, 1.0f / 60);
    ASSERT_GE(body_.stepSize, 0.01);
    ASSERT_LE(body_.stepSize, 0.1);
  }
  EXPECT_GT(body_.pathLength, 50);
}

TEST_F(PhysicsTest, PolygonsAgainstTheUnitSphere) {
  std::vector<Vec3> v = {{-2, -2, 0.5}, {2, -2, 0.5}, {2, 2, 0.5},
                         {-2, 2, 0.5},                              // a square cutting it
                         {-2, -2, 1.5}, {2, -2, 1.5}, {2, 2, 1.5},  // a plane beyond it
                         {3, 0, 0},     {4, 0, 0},    {5, 0, 0},    // a line
                         {1.5, 1.5, 0}, {3, 1.5, 0},  {3, 3, 0}};   // beside it
  // The square at z = 0.5 cuts the sphere, and the triangle at z = 1.5 lies beyond radius 1. The
  // line lies at x of 3 or more. The last triangle's nearest corner (1.5, 1.5) is about 2.12 away.
  EXPECT_TRUE(PolygonHitsUnitSphere(v, {0, 1, 2, 3}));
  EXPECT_FALSE(PolygonHitsUnitSphere(v, {4, 5, 6}));
  EXPECT_FALSE(PolygonHitsUnitSphere(v, {7, 8, 9}));
  EXPECT_FALSE(PolygonHitsUnitSphere(v, {10, 11, 12}));
  std::vector<Vec3> edge = {{0.9, -2, 0}, {0.9, 2, 0}, {3, 0, 1}};  // only an edge reaches in
  EXPECT_TRUE(PolygonHitsUnitSphere(edge, {0, 1, 2}));
}

TEST_F(PhysicsTest, ATreeHitIsCachedWhileTheBodyStandsStill) {
  g_course.trees.push_back({{15, GetElevation(15, -50), -50}, 3, 1.5, 1});
  Vec3 p{15, GetElevation(15, -49.5), -49.5}, v{0, 0, -10};
  // A hit returns true and lowers the speed of 10.
  EXPECT_TRUE(TreeCollisionResponse(race_.collisions, body_, model_, p, v)) << "no new hit";
  EXPECT_LT(v.Length(), 10);
  Vec3 object;
  bool newHit = true;
  EXPECT_TRUE(
      CheckTreeCollision(race_.collisions, body_, model_, p + Vec3{0.2, 0, 0}, object, &newHit));
  EXPECT_FALSE(newHit) << "the cached answer is no new hit";
  body_.airborne = true;
  // An airborne body does not hit the tree.
  EXPECT_FALSE(CheckTreeCollision(race_.collisions, body_, model_, p, object));
  // Moving away from the tree keeps the direction but still loses a fifth of the speed.
  body_.airborne = false;
  Vec3 away{0, 0, 10};
  TreeCollisionResponse(race_.collisions, body_, model_, p, away);
  // 10 becomes 8, one fifth lost.
  EXPECT_NEAR(away.z, 8, 1e-9);
}

TEST_F(PhysicsTest, OverlappingItemsAreAllCollected) {
  g_course.items.clear();
  g_course.items.push_back({{15, 0, -10}, 1, 1, 1, 0});
  g_course.items.push_back({{15.5, 0, -10}, 1, 1, 1, 0});
  // The fourth field is the active state. Two live items overlap the point, and a third with 0 is
  // already taken.
  g_course.items.push_back({{15, 0, -10}, 1, 1, 0, 0});  // already taken
  EXPECT_EQ(CollectItems({15, 0, -10}), 2);
  EXPECT_EQ(CollectItems({15, 0, -10}), 0) << "taken items are taken once";
}

TEST_F(PhysicsTest, OnlyAnItemWaitingToBeTakenIsCollected) {
  // Each case starts from one item in a given state. It checks the herring count returned and the
  // state left afterwards.
  const struct {
    const char* what;
    int state, herring, after;
  } cases[] = {{"a herring on the course", kItemCollectable, 1, kItemCollected},
               {"a herring taken before", kItemCollected, 0, kItemCollected},
               {"a marker", kItemNotCollectable, 0, kItemNotCollectable}};
  for (const auto& c : cases) {
    g_course.items = {{{15, 0, -10}, 1, 1, c.state, 0}};
    EXPECT_EQ(CollectItems({15, 0, -10}), c.herring) << c.what;
    EXPECT_EQ(g_course.items[0].active, c.after) << c.what;
  }
}

TEST_F(PhysicsTest, ControlsSteerChargeAndTrick) {
  RacingControls c;
  // Left and right together cancel, so there is no turn, and the turn animation goes from 0.5 to
  // 0.25 in 0.1 s.
  c.left = c.right = true;
  body_.turnAnimation = 0.5;
  UpdateControls(body_, c, 0, 0.1);
  EXPECT_EQ(body_.turnFactor, 0);
  EXPECT_NEAR(body_.turnAnimation, 0.25, 1e-12);

  c = RacingControls{};
  c.jump = true;
  // Jump is held while the third argument goes from 1 to 1.5. On release the jump amount is 0.5
  // and a jump begins.
  UpdateControls(body_, c, 1, 0.01);
  UpdateControls(body_, c, 1.5, 0.01);
  c.jump = false;
  UpdateControls(body_, c, 1.5, 0.01);
  EXPECT_NEAR(body_.jumpAmount, 0.5, 1e-6);
  EXPECT_TRUE(body_.beginJump);

  c.trick = c.left = true;
  AdvanceStunts(body_, c, false, 0.1);  // too low for a trick
  EXPECT_FALSE(body_.spinLeft);
  AdvanceStunts(body_, c, true, 0.1);
  EXPECT_TRUE(body_.spinLeft);
  c.trick = false;
  // 0.3 of a turn per 0.1 s: it goes on after landing and completes past a full turn.
  for (int i = 0; i < 2; ++i) AdvanceStunts(body_, c, false, 0.1);
  EXPECT_TRUE(body_.spinLeft);
  // This is the fourth 0.1 s step: 4 x 0.3 = 1.2 turns, past a full turn, so the spin ends and its
  // progress returns to 0.
  AdvanceStunts(body_, c, false, 0.1);
  EXPECT_FALSE(body_.spinLeft);
  EXPECT_EQ(body_.spinProgress, 0);
}

}  // namespace
