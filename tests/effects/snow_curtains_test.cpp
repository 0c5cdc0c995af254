// The snow curtains: columns and angle steps per level, where a cell stands, and cells
// sinking out at the bottom coming back at the top.
#include "effects/snow_curtains.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "world/frustum.h"

namespace {

TEST(SnowCurtains, ColumnsAndAngleStepsPerLevel) {
  struct Case {
    int level;
    int columns[3];
    double steps[3];
    int textures[3];
  };
  const Case cases[] = {
      {1, {15, 10, 7}, {14.25, 21.52, 32.08}, {41, 41, 41}},
      {2, {10, 8, 5}, {20.78, 28.07, 41.11}, {42, 42, 42}},
      {3, {10, 7, 5}, {20.78, 30.22, 43.60}, {43, 42, 42}},
  };
  for (const Case& c : cases) {
    SnowCurtains curtains;
    curtains.Seed(1);
    curtains.Init(c.level, {10, 50, -200});
    ASSERT_EQ(curtains.Curtains().size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const SnowCurtain& k = curtains.Curtains()[i];
      SCOPED_TRACE(testing::Message() << "level " << c.level << " curtain " << i);
      EXPECT_EQ(k.columns, c.columns[i]);
      EXPECT_NEAR(k.angleStep, c.steps[i], 0.005);
      EXPECT_EQ(k.texture, c.textures[i]);
      EXPECT_EQ(k.rows, 3);
      EXPECT_EQ(k.cells.size(), static_cast<std::size_t>(k.columns * 3));
      EXPECT_NEAR(k.endAngle, -100 + (k.columns - 1) * k.angleStep, 1e-9);
      for (int j = 0; j < 3; ++j) {
        EXPECT_GE(k.rowOscillator[j], 0);
        EXPECT_LT(k.rowOscillator[j], 6);
      }
    }
  }
  SnowCurtains none;
  none.Init(0, {});
  EXPECT_TRUE(none.Curtains().empty());
}

TEST(SnowCurtains, NeverMoreThanSixteenColumns) {
  EXPECT_EQ(MakeCurtain(3, 60, 2, 3, -100, -10, 1).columns, 16);
}

TEST(SnowCurtains, CellPositionsAroundTheRider) {
  struct Case {
    double angle, x, z;
  };
  // Radius 60: angle 0 is ahead down the course, +-90 across, beyond +-90 behind.
  const Case cases[] = {{-100, -59.088, 10.419},
                        {0, 0, -60},
                        {90, 60, 0},
                        {-45, -42.426, -42.426},
                        {100, 59.088, 10.419}};
  const Vec3 body{10, 50, -200};
  for (const Case& c : cases) {
    const Vec3 p = CurtainCellPosition(body, 60, c.angle, -10);
    EXPECT_NEAR(p.x, body.x + c.x, 1e-3) << c.angle;
    EXPECT_EQ(p.y, body.y - 10) << c.angle;
    EXPECT_NEAR(p.z, body.z + c.z, 1e-3) << c.angle;
  }
  SnowCurtains curtains;
  curtains.Seed(2);
  curtains.Init(3, body);
  const CurtainCell& first = curtains.Curtains()[0].cells[0];
  EXPECT_NEAR(first.x, body.x - 59.088, 1e-3);
  EXPECT_NEAR(first.y, body.y - 10, 1e-9);
  EXPECT_NEAR(first.z, body.z + 10.419, 1e-3);
}

TEST(SnowCurtains, CellsSinkingBelowTheBottomComeBackThreeCellsHigher) {
  SnowCurtains curtains;
  curtains.Seed(4);
  curtains.Init(1, {});
  const SnowCurtain& c = curtains.Curtains()[0];  // cell size 15, bottom -10, fall 3 m/s
  const float start = c.cells[0].height;          // the bottom row: -10
  ASSERT_EQ(start, -10);
  // 5.1 s of falling take the cell 15.3 m down, past bottom - cell size: 45 m up.
  for (int i = 0; i < 51; ++i) curtains.Update(0.1, {}, 0);
  EXPECT_NEAR(c.cells[0].height, start - 15.3 + 45, 1e-3);
  for (const auto& o : curtains.Oscillators()) {
    EXPECT_GE(o.value, o.minimum - 0.05 * 0.1);
    EXPECT_LE(o.value, o.maximum + 0.05 * 0.1);
  }
}

TEST(SnowCurtains, CellsWrapRoundTheirArc) {
  SnowCurtains curtains;
  curtains.Seed(6);
  curtains.Init(2, {});
  const SnowCurtain& c = curtains.Curtains()[2];
  // A strong wind to +x turns every cell; none leaves the arc by more than one step.
  for (int i = 0; i < 600; ++i) {
    curtains.Update(0.05, {}, 100);
    for (const CurtainCell& cell : c.cells) {
      ASSERT_GE(cell.angle, c.startAngle - c.angleStep - 1e-3);
      ASSERT_LE(cell.angle, c.endAngle + c.angleStep + 1e-3);
    }
  }
}

TEST(SnowCurtains, SpritesCoverWhatThePictureCanShow) {
  // Texels of alpha >= 128 on a 16 x 16 picture; each sprite is given as texel edges
  // (s * 16, t * 16) after widening by half a texel before and one and a half after.
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> texels;
    int alpha;
    std::vector<std::array<float, 4>> sprites;
  };
  const Case cases[] = {
      {"nothing can pass", {{5, 5}}, 127, {}},
      {"one texel", {{5, 6}}, 128, {{4.5f, 5.5f, 6.5f, 7.5f}}},
      {"a diagonal group", {{3, 3}, {4, 4}}, 255, {{2.5f, 2.5f, 5.5f, 5.5f}}},
      {"three apart stay apart",
       {{3, 3}, {6, 3}},
       255,
       {{2.5f, 2.5f, 4.5f, 4.5f}, {5.5f, 2.5f, 7.5f, 4.5f}}},
      {"two apart merge", {{3, 3}, {5, 3}}, 255, {{2.5f, 2.5f, 6.5f, 4.5f}}},
      {"on the border: whole", {{0, 7}}, 255, {{0, 0, 16, 16}}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> px(16 * 16 * 4, 0);
    for (auto [x, y] : c.texels) px[(y * 16 + x) * 4 + 3] = static_cast<std::uint8_t>(c.alpha);
    const std::vector<CurtainSprite> got = FindCurtainSprites(px, 16, 16);
    ASSERT_EQ(got.size(), c.sprites.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].s0 * 16, c.sprites[i][0]) << c.what;
      EXPECT_FLOAT_EQ(got[i].t0 * 16, c.sprites[i][1]) << c.what;
      EXPECT_FLOAT_EQ(got[i].s1 * 16, c.sprites[i][2]) << c.what;
      EXPECT_FLOAT_EQ(got[i].t1 * 16, c.sprites[i][3]) << c.what;
    }
  }
  EXPECT_EQ(FindCurtainSprites({}, 0, 0).size(), 1u) << "no picture: the whole cell";
}

TEST(SnowCurtains, CellsOutsideTheViewAreNotDrawn) {
  SnowCurtain c = MakeCurtain(1, 20, 8, 3, -100, 0, 1);
  for (CurtainCell& cell : c.cells) {
    const Vec3 p = CurtainCellPosition({0, 0, 0}, c.radius, cell.angle, cell.height);
    cell.x = p.x, cell.y = p.y, cell.z = p.z;
  }
  ViewFrustum& frustum = CurrentFrustum();
  const ViewFrustum saved = frustum;
  for (Plane& p : frustum.planes) p = {{0, 0, 0}, -1};
  frustum.planes[0] = {{0, 0, 1}, 10};  // only what reaches z <= -10, well down the course
  frustum.valid = true;
  gfx::QuadBatch batch;
  AddCurtainQuads(batch, c, 1, std::vector<CurtainSprite>(1), {1, 1, 1, 1});
  int ahead = 0;
  for (const CurtainCell& cell : c.cells) ahead += cell.z - c.cellSize / 2 <= -10;
  frustum = saved;
  EXPECT_LT(ahead, c.columns) << "the fixture must have cells behind the rider";
  EXPECT_EQ(batch.QuadCount(), static_cast<std::size_t>(ahead));
}

}  // namespace
