/*
 * Checks the race camera on a loaded fixture slope, with the body placed at the start before each
 * test. It covers UpdateView in its modes and SnapView. It also checks a freeze request and the
 * frustum set up from the view. SetUp also sets the global screen to 1280x720.
 */
#include "race/camera.h"

#include <gtest/gtest.h>

#include "data/message_log.h"
#include "data/settings.h"
#include "race/physics.h"
#include "support/race_fixture.h"
#include "world/course.h"
#include "world/environment.h"
#include "world/frustum.h"

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx_.AddSlope("slope");
    CourseLoadSettings settings;
    ASSERT_TRUE(fx_.LoadNamed("slope", settings));
    InitRacerBody(body_);
    body_.position = {15, 0, -50};
    PlaceAtStart(body_);
    g_screen.width = 1280;
    g_screen.height = 720;
  }
  RaceFixture fx_;
  RacerBody body_;
  CameraSettings camera_;
};

TEST_F(CameraTest, ModeTwoStaysBehindInCourseAxes) {
  body_.viewMode = 2;
  // Three velocities, two of them with a sideways part. In mode 2 the view keeps the body's x and
  // stays at a greater z than the body each time.
  for (Vec3 v : {Vec3{0, 0, -10}, Vec3{8, -1, -6}, Vec3{-5, 0, -3}}) {
    body_.velocity = v;
    body_.position.x += 0.7;
    UpdateView(body_, camera_, 1.0f / 60);
    EXPECT_DOUBLE_EQ(body_.viewPosition.x, body_.position.x);
    EXPECT_GT(body_.viewPosition.z, body_.position.z);
    EXPECT_NEAR(body_.viewDirection.x, 0, 1e-12);  // never turns with the body
  }
}

TEST_F(CameraTest, BelowTwoMetresPerSecondTheDirectionIsKept) {
  body_.viewMode = 1;
  body_.velocity = {0, 0, -10};
  SnapView(body_, camera_);
  Vec3 before = body_.viewPosition - body_.position;
  body_.velocity = {1.5, 0, 0};  // slow, and sideways
  body_.position += Vec3{0.5, 0, -0.5};
  UpdateView(body_, camera_, 1.0f / 60);
  Vec3 after = body_.viewPosition - body_.position;
  // Only the direction from body to view is compared; its length may change.
  EXPECT_NEAR(Normalized(after).x, Normalized(before).x, 1e-6);
  EXPECT_NEAR(Normalized(after).z, Normalized(before).z, 1e-6);
}

TEST_F(CameraTest, AnUnknownModeLeavesTheViewAlone) {
  SnapView(body_, camera_);
  Vec3 kept = body_.viewPosition;
  body_.viewMode = 3;
  body_.position.z -= 5;
  // The log is cleared so the count sees only what this one update wrote.
  ClearMessageLog();
  UpdateView(body_, camera_, 0.1f);
  EXPECT_EQ(body_.viewPosition, kept);
  ASSERT_EQ(MessageLog().Count(), 1u);
  EXPECT_EQ(MessageLog().Line(0), "code not reached");
}

TEST_F(CameraTest, FrustumClipsBoxesBehindAheadAndAcross) {
  body_.viewMode = 2;
  SnapView(body_, camera_);
  SetupViewFrustum(body_, CameraLens{});
  const Vec3 c = body_.position;
  EXPECT_EQ(ClipBoxToFrustum(c + Vec3{-1, -1, 20}, c + Vec3{1, 1, 30}), OutsideFrustum);  // behind
  // A small box 20 to 22 m ahead and below the eye lies wholly inside.
  EXPECT_EQ(ClipBoxToFrustum(c + Vec3{-1, -3, -22}, c + Vec3{1, -1, -20}), InsideFrustum);
  // A box 1000 m wide crosses the side planes, so it intersects.
  EXPECT_EQ(ClipBoxToFrustum(c + Vec3{-500, -50, -30}, c + Vec3{500, 50, -20}), IntersectsFrustum);
  EXPECT_EQ(ClipBoxToFrustum(c + Vec3{-1, -1, -300}, c + Vec3{1, 1, -200}),
            OutsideFrustum);  // past far
}

TEST_F(CameraTest, AFrozenViewStaysStill) {
  SnapView(body_, camera_);
  // The request becomes the frozen state on the next update. After that, moving the body does not
  // move the view.
  camera_.freezeRequested = true;
  UpdateView(body_, camera_, 0.1f);
  EXPECT_TRUE(camera_.frozen);
  Vec3 kept = body_.viewPosition;
  body_.position.z -= 10;
  UpdateView(body_, camera_, 0.1f);
  EXPECT_EQ(body_.viewPosition, kept);
}

}  // namespace
