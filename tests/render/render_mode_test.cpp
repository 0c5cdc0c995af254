/*
 * Checks the render mode stack, which applies GL state through g_graphics and remembers the mode
 * in effect so that a push or pop back to that same mode does nothing. The fixture resets
 * g_graphics, sets an 800 x 600 screen and forgets the remembered mode, so the first push of each
 * test applies in full. The tests cover reapplying on pop, skipping a repeat, rejecting an unknown
 * mode, a resize forcing a fresh 2D view, and the shadow mode leaving texture generation
 * untouched.
 */
#include "render/render_mode.h"

#include <gtest/gtest.h>

#include "data/message_log.h"
#include "data/settings.h"
#include "data/sp_list.h"
#include "render/graphics.h"
#include "render/screen_size.h"

namespace {

using namespace gfx;

class RenderModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_graphics = GraphicsState{};
    g_screen.width = 800;
    g_screen.height = 600;
    InvalidateRenderMode();
  }
};

TEST_F(RenderModeTest, LeavingAScopeReappliesTheEnclosingMenuMode) {
  PushRenderMode(MenuScreen);
  EXPECT_TRUE(g_graphics.gui2DActive);
  PushRenderMode(HudOverlay);
  EXPECT_FALSE(g_graphics.gui2DActive);
  // Resetting the projection here means the pop can only pass the next check by setting up the 2D
  // view again.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  PopRenderMode();
  EXPECT_TRUE(g_graphics.gui2DActive);
  EXPECT_NEAR(TopMatrix(GL_PROJECTION)[0], 2.0 / 800, 1e-12);  // the 2D view is back
  EXPECT_FALSE(g_graphics.depthTest);
  PopRenderMode();
}

TEST_F(RenderModeTest, SameModeTwiceIsNotReapplied) {
  PushRenderMode(CourseTerrain);
  PushRenderMode(CourseTerrain);
  // Lighting is switched off behind the stack's back; popping into the same mode reapplies
  // nothing, so it stays off.
  glDisable(GL_LIGHTING);
  PopRenderMode();
  EXPECT_FALSE(g_graphics.lighting);
  PopRenderMode();  // the stack is empty: the mode stays in effect
  EXPECT_EQ(CurrentRenderMode(), CourseTerrain);
}

TEST_F(RenderModeTest, InvalidModeIsReportedAndForcesAFullApplyNext) {
  PushRenderMode(CourseObjects);
  PopRenderMode();
  glDisable(GL_ALPHA_TEST);
  ClearMessageLog();
  // The rejected value is still recorded as current, so the later push of CourseObjects counts as
  // a change and turns alpha testing back on after the glDisable above.
  SelectRenderMode(12);
  EXPECT_EQ(CurrentRenderMode(), 12);
  ASSERT_EQ(MessageLog().Count(), 1u);
  EXPECT_EQ(MessageLog().Line(0), "not a valid render mode");
  PushRenderMode(CourseObjects);
  EXPECT_TRUE(g_graphics.alphaTest);
  EXPECT_FLOAT_EQ(g_graphics.alphaRef, 0.5f);
  PopRenderMode();
}

TEST_F(RenderModeTest, ResizeForcesTheMenuViewToBeSetUpAgain) {
  PushRenderMode(MenuScreen);
  // The resize drops the 2D view, so the next MenuScreen push rebuilds it, with an x scale of
  // 2/1024 for the new width.
  SetScreenSize(1024, 768);
  EXPECT_FALSE(g_graphics.gui2DActive);
  PopRenderMode();
  PushRenderMode(MenuScreen);
  EXPECT_TRUE(g_graphics.gui2DActive);
  EXPECT_NEAR(TopMatrix(GL_PROJECTION)[0], 2.0 / 1024, 1e-12);
  PopRenderMode();
}

TEST_F(RenderModeTest, ShadowModeLeavesTextureGenerationAsItWas) {
  for (int before : {CourseTerrain, HudOverlay}) {
    SelectRenderMode(before);
    bool texGen = g_graphics.texGenS;
    SelectRenderMode(CharacterShadow);
    EXPECT_EQ(g_graphics.texGenS, texGen);
    EXPECT_TRUE(g_graphics.stencilTest);
    EXPECT_FALSE(g_graphics.depthMask);
  }
}

}  // namespace
