// The flake areas: sizes per level, boxes around the camera, one wrap per frame, and the
// facing angle of the near flakes.
#include "effects/snow_flakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "world/frustum.h"

namespace {

TEST(SnowFlakes, AreasPerLevel) {
  struct Case {
    int level, area, count;
    double width, yOffset, height, zOffset, depth, minSize, maxSize;
    bool rotate;
  };
  const Case cases[] = {
      {1, 0, 400, 5, 4, 4, -2, 4, 0.015, 0.03, true},
      {1, 1, 400, 12, 5, 8, 2, 8, 0.045, 0.07, false},
      {1, 2, 400, 30, 6, 15, 10, 15, 0.09, 0.18, false},
      {2, 0, 500, 5, 4, 4, -2, 4, 0.03, 0.045, true},
      {2, 1, 500, 12, 5, 8, 2, 8, 0.07, 0.1, false},
      {2, 2, 500, 30, 6, 15, 10, 15, 0.15, 0.22, false},
      {3, 0, 1000, 5, 4, 4, -2, 4, 0.037, 0.05, true},
      {3, 1, 1000, 12, 5, 9, 2, 8, 0.09, 0.15, false},
      {3, 2, 1000, 30, 6, 15, 10, 15, 0.18, 0.35, false},
  };
  for (const Case& c : cases) {
    const auto shapes = FlakeShapes(c.level);
    ASSERT_EQ(shapes.size(), 3u);
    const FlakeAreaShape& s = shapes[c.area];
    SCOPED_TRACE(testing::Message() << "level " << c.level << " area " << c.area);
    EXPECT_EQ(s.count, c.count);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.yOffset, c.yOffset);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.zOffset, c.zOffset);
    EXPECT_EQ(s.depth, c.depth);
    EXPECT_EQ(s.minSize, c.minSize);
    EXPECT_EQ(s.maxSize, c.maxSize);
    EXPECT_EQ(s.speed, 5);
    EXPECT_EQ(s.rotate, c.rotate);
  }
  EXPECT_TRUE(FlakeShapes(0).empty());
  EXPECT_TRUE(FlakeShapes(4).empty());
}

TEST(SnowFlakes, BoxFollowsTheCamera) {
  const FlakeAreaShape s = FlakeShapes(3)[1];  // width 12, y offset 5, height 9, z 2, depth 8
  const FlakeBox b = BoxAround(s, {40, -90, -300});
  EXPECT_EQ(b.left, 34);
  EXPECT_EQ(b.right, 46);
  EXPECT_EQ(b.top, -85);
  EXPECT_EQ(b.bottom, -94);
  EXPECT_EQ(b.back, -302);
  EXPECT_EQ(b.front, -310);
}

TEST(SnowFlakes, OneWrapPerFrameInItsOrder) {
  const FlakeAreaShape s = FlakeShapes(1)[0];  // width 5, height 4, depth 4
  const FlakeBox b = BoxAround(s, {0, 0, 0});  // x -2.5..2.5, y 0..4, z -2..2
  struct Case {
    Flake in;
    double x, y, z;
    bool moved;
  };
  const Case cases[] = {
      {{0, 1, 0}, 0, 1, 0, false},   {{0, -1, 0}, 0, 3, 0, true},  // below: up by the height
      {{-3, -1, 0}, -3, 3, 0, true},  // below and left: only the height
      {{-3, 1, 0}, 2, 1, 0, true},    // left
      {{3, 5, 0}, -2, 5, 0, true},    // right before above
      {{0, 5, -3}, 0, 1, -3, true},   // above before in front
      {{0, 1, -3}, 0, 1, 1, true},    // in front (further down the course)
      {{0, 1, 3}, 0, 1, -1, true},    // behind
  };
  for (const Case& c : cases) {
    Flake f = c.in;
    EXPECT_EQ(WrapFlake(f, b, s), c.moved);
    EXPECT_DOUBLE_EQ(f.x, c.x);
    EXPECT_DOUBLE_EQ(f.y, c.y);
    EXPECT_DOUBLE_EQ(f.z, c.z);
  }
}

TEST(SnowFlakes, AFlakeFallingOutOfItsBoxComesBackAtTheTopOfIt) {
  SnowFlakes flakes;
  flakes.Seed(3);
  const Vec3 camera{50, 20, -100};
  flakes.Init(2, camera);
  ASSERT_EQ(flakes.Areas().size(), 3u);
  // Let every flake come into its box first (they start at the mirror height).
  for (int i = 0; i < 200; ++i) flakes.Update(0.0, camera, {}, false);
  for (const FlakeArea& a : flakes.Areas()) {
    for (const Flake& f : a.flakes) {
      ASSERT_GE(f.y, a.box.bottom);
      ASSERT_LE(f.y, a.box.top);
      ASSERT_GE(f.x, a.box.left);
      ASSERT_LE(f.x, a.box.right);
    }
  }
  FlakeArea& near = flakes.Areas()[0];
  Flake& f = near.flakes[0];
  f.y = near.box.bottom + 0.001;
  const double fall = f.fallSpeed * 0.1;
  flakes.Update(0.1, camera, {}, false);
  EXPECT_NEAR(f.y, near.box.bottom + 0.001 + fall + near.shape.height, 1e-9);
}

TEST(SnowFlakes, DriftWithWindAndCamera) {
  SnowFlakes flakes;
  flakes.Seed(5);
  flakes.Init(1, {0, 0, 0});
  const Flake before = flakes.Areas()[2].flakes[7];
  // Camera 1 m down and 2 m further down the course; wind (10, 0, -5); the climb ignored
  // as in the intro.
  flakes.Update(0.5, {0, -1, -2}, {10, 0, -5}, true);
  const Flake& after = flakes.Areas()[2].flakes[7];
  const bool wrapped = std::fabs(after.x - before.x) > 1 || std::fabs(after.y - before.y) > 3 ||
                       std::fabs(after.z - before.z) > 3;
  if (!wrapped) {
    EXPECT_NEAR(after.x, before.x + 10 * 0.1 * 0.5, 1e-12);
    EXPECT_NEAR(after.y, before.y + before.fallSpeed * 0.5 - 5 * 0.1 * 0.5, 1e-12);
    EXPECT_NEAR(after.z, before.z - 2 * 0.6 - 5 * 0.1 * 0.5, 1e-12);
  }
}

TEST(SnowFlakes, FacingAngleIsDefinedForEveryViewDirection) {
  struct Case {
    Vec3 direction;
    double angle;
  };
  const Case cases[] = {{{0, -1, 0}, 0},    {{0, 1, 0}, 0},           {{0, 0, -1}, 0},
                        {{1, 0, 1}, 45},    {{1, 0, -1}, -45},        {{1, 0, 0}, 90},
                        {{-1, -3, 0}, -90}, {{0.5, 0.2, -1}, -26.565}};
  for (const Case& c : cases) {
    const double a = FlakeFacingAngle(c.direction);
    EXPECT_FALSE(std::isnan(a));
    EXPECT_NEAR(a, c.angle, 1e-3) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
  }
}

}  // namespace

// However big a flake and however near, it looks a few pixels across: its size is held to
// its area's angle at its depth, the smallest sizes to 0.55 of it.
TEST(SnowFlakes, DrawnSizeIsHeldToTheAreasAngle) {
  const FlakeAreaShape near = FlakeShapes(2)[0];  // 0.03 .. 0.045 m
  const FlakeAreaShape far = FlakeShapes(2)[2];   // 0.15 .. 0.22 m
  ASSERT_GT(near.maxAngle, 0);
  struct Case {
    const FlakeAreaShape* shape;
    double size, depth, drawn;
  };
  const Case cases[] = {
      {&near, 0.045, 0.3, near.maxAngle * 0.3},        // the biggest, close: held
      {&near, 0.03, 0.3, near.maxAngle * 0.55 * 0.3},  // the smallest: held more
      {&near, 0.03, 1000, 0.03},                       // far away: its own size
      {&far, 0.22, 20, far.maxAngle * 20},             // the far area's big flakes too
      {&far, 0.15, 200, 0.15},
  };
  for (const Case& c : cases) {
    Flake f;
    f.size = c.size;
    EXPECT_NEAR(DrawnFlakeSize(f, *c.shape, c.depth), c.drawn, 1e-12)
        << c.size << " at " << c.depth;
  }
  FlakeAreaShape unlimited = near;
  unlimited.maxAngle = 0;
  Flake f;
  f.size = 0.04;
  EXPECT_EQ(DrawnFlakeSize(f, unlimited, 0.01), 0.04);
}

// With the camera given, flakes behind it or touching its lens are left out.
TEST(SnowFlakes, FlakesAtOrBehindTheCameraAreNotDrawn) {
  for (Plane& p : CurrentFrustum().planes) p = {{0, 0, 0}, -1};  // every flake inside
  SnowFlakes flakes;
  flakes.Seed(3);
  const Vec3 camera{0, 0, 0}, view{0, 0, -1};
  flakes.Init(1, camera);
  for (FlakeArea& area : flakes.Areas()) area.flakes.resize(1);
  const double depths[] = {-1, 0.02, 2};  // near: behind, at the lens; middle: in front
  for (std::size_t i = 0; i < 3; ++i) {
    Flake& f = flakes.Areas()[i].flakes[0];
    f.x = 0, f.y = 0, f.z = -depths[i];
  }
  gfx::QuadBatch batch;
  flakes.AddQuads(batch, 1, view, {1, 1, 1, 1}, WholeParticleShapes(), &camera);
  EXPECT_EQ(batch.QuadCount(), 1u);
  batch.Clear();
  flakes.AddQuads(batch, 1, view, {1, 1, 1, 1}, WholeParticleShapes());
  EXPECT_EQ(batch.QuadCount(), 3u);
}
