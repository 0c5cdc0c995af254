#include "gui/menu_snow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "data/settings.h"
#include "render/texture.h"
#include "support/graphics_fixture.h"

namespace {

TEST(MenuSnow, AWindowOf1280PixelsKeeps1250Flakes) {
  std::srand(7);
  MenuSnow snow;
  snow.Init(1280);
  EXPECT_EQ(snow.Count(), 1250u);
  snow.Init(640);  // a new start forgets the old flakes
  EXPECT_EQ(snow.Count(), 625u);
}

TEST(MenuSnow, TheFirstPointerReportPushesNothing) {
  std::srand(7);
  MenuSnow snow;
  snow.Init(100);
  snow.SetPointer(0.5, 0.5);
  snow.Update(0.0f, 100);  // even with no time passed: no push, no NaN
  EXPECT_EQ(snow.PushX(), 0.0);
  EXPECT_EQ(snow.PushY(), 0.0);
  snow.Update(0.02f, 100);
  snow.SetPointer(0.6, 0.45);
  snow.Update(0.02f, 100);
  // (0.1, -0.05) x 0.5 over 0.02 s, x within the clamp of 5.
  EXPECT_NEAR(snow.PushX(), 2.5, 1e-6);
  EXPECT_NEAR(snow.PushY(), -1.25, 1e-6);
  snow.SetPointer(0.0, 0.45);
  snow.Update(0.02f, 100);
  EXPECT_EQ(snow.PushX(), -5.0);
  snow.Update(0.02f, 100);  // the pointer stopped
  EXPECT_EQ(snow.PushX(), 0.0);
}

TEST(MenuSnow, FlakesKeepFallingForMinutes) {
  std::srand(11);
  MenuSnow snow;
  snow.Init(200);
  snow.SetPointer(0.3, 0.3);
  for (int frame = 0; frame < 60 * 120; ++frame) {
    if (frame % 90 == 0) snow.SetPointer(frame % 7 / 7.0, frame % 5 / 5.0);
    snow.Update(1 / 60.0f, 200);
  }
  // Two minutes of snowing: flakes fell out and were replaced, the list grew towards its
  // ceiling but never past it.
  EXPECT_GT(snow.Count(), 195u);
  EXPECT_LE(snow.Count(), 4000u);
  EXPECT_TRUE(std::isfinite(snow.PushX()) && std::isfinite(snow.PushY()));
}

class MenuSnowDraw : public GraphicsTest {};

TEST_F(MenuSnowDraw, EveryFlakeGoesOutInOneDraw) {
  std::srand(3);
  g_settings.textures_dir = GLISSADE_DATA_DIR "/textures";
  ASSERT_TRUE(LoadTextureList());
  ASSERT_NE(GetCommonTexture(23), nullptr);
  MenuSnow snow;
  snow.Init(kSize);
  int draws = 0;
  std::size_t vertices = 0, sent = 0;
  gfx::SetDrawObserver([&](const gfx::DrawRecord& d) {
    ++draws;
    vertices += d.vertices.size();
    sent += d.sentVertices;
  });
  auto picture = Render([&] { snow.Draw(kSize, kSize); });
  gfx::SetDrawObserver(nullptr);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(vertices, snow.Count() * 6);
  EXPECT_EQ(sent, snow.Count() * 4) << "each flake's four corners go to the GPU once";
  int lit = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) lit += picture.At(x, y).r > 0;
  }
  EXPECT_GT(lit, 0) << "the snow shows on a black window";
}

}  // namespace
