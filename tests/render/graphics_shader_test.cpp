// What the shader program computes, read back from real frames.
#include <gtest/gtest.h>

#include "support/graphics_fixture.h"

namespace {

using namespace gfx;

// A square over the whole viewport at eye depth z (model-view identity, orthographic
// projection from 0 to 100 in front of the eye).
void Square(float z, Vec4f color = {1, 1, 1, 1}) {
  // Colour and normal are set before glBegin, so all four corners share them. The texture
  // coordinates run 0..1 across the square.
  glColor4f(color[0], color[1], color[2], color[3]);
  glNormal3f(0, 0, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(-1, -1, z);
  glTexCoord2f(1, 0);
  glVertex3f(1, -1, z);
  glTexCoord2f(1, 1);
  glVertex3f(1, 1, z);
  glTexCoord2f(0, 1);
  glVertex3f(-1, 1, z);
  glEnd();
}

// Near 0 and far 100, so eye depths from -5 down to -50 fall inside the depth range.
void OrthoView() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, 0, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

GLuint SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const std::uint8_t px[4] = {r, g, b, a};
  return CreateTexture(1, 1, px);
}

// The default tolerance of 2 absorbs rounding in 8-bit readback.
void ExpectColor(const Rgba& got, int r, int g, int b, int tolerance = 2) {
  EXPECT_NEAR(got.r, r, tolerance);
  EXPECT_NEAR(got.g, g, tolerance);
  EXPECT_NEAR(got.b, b, tolerance);
}

// Ambient 0.5 plus diffuse 1 with the light head-on gives 1.5. Clamped to 1 and then multiplied by
// texel 128, that is 128; without the clamp it would be 192.
TEST_F(GraphicsTest, LightingIsClampedBeforeTheTextureMultiplies) {
  GLuint grey = SolidTexture(128, 128, 128, 255);
  auto frame = Render([&] {
    OrthoView();
    const float ambient[4] = {0.5f, 0.5f, 0.5f, 1}, diffuse[4] = {1, 1, 1, 1},
                dir[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, dir);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(0, grey);
    Square(-5);
  });
  ExpectColor(frame.At(32, 32), 128, 128, 128);  // 1.5 clamped to 1 first, not 192
}

// Black ambient leaves only the diffuse term. With colour material on, glColor (red) is the lit
// colour; with it off, the material diffuse (green) is.
TEST_F(GraphicsTest, ColorMaterialChoosesTheLitColour) {
  auto draw = [&](bool colorMaterial) {
    return Render([&] {
      OrthoView();
      const float material[4] = {0, 1, 0, 1}, black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
      const float dir[4] = {0, 0, 1, 0};
      glLightfv(GL_LIGHT0, GL_AMBIENT, black);
      glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
      glLightfv(GL_LIGHT0, GL_POSITION, dir);
      glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);
      glEnable(GL_LIGHTING);
      colorMaterial ? glEnable(GL_COLOR_MATERIAL) : glDisable(GL_COLOR_MATERIAL);
      Square(-5, {1, 0, 0, 1});
    });
  };
  ExpectColor(draw(true).At(32, 32), 255, 0, 0);
  ExpectColor(draw(false).At(32, 32), 0, 255, 0);
}

// The expected values match a linear ramp on eye depth: z = -15 between 10 and 20 gives 0.5, so
// 128. Nearer than the start stays 255 and past the end gives 0. When start equals end the depth
// still falls cleanly to one side, with no blend in between.
TEST_F(GraphicsTest, FogFollowsEyeDepthAndSurvivesEqualStartAndEnd) {
  struct Case {
    float start, end, z;
    int red;  // channel of a white square fogged towards black
  } cases[] = {
      {10, 20, -15, 128}, {10, 20, -5, 255}, {10, 20, -25, 0}, {10, 10, -5, 255}, {10, 10, -15, 0}};
  for (const auto& c : cases) {
    auto frame = Render([&] {
      OrthoView();
      const float black[4] = {0, 0, 0, 1};
      glFogfv(GL_FOG_COLOR, black);
      glFogf(GL_FOG_START, c.start);
      glFogf(GL_FOG_END, c.end);
      glEnable(GL_FOG);
      Square(c.z);
    });
    // Red only, since the fog colour is black and the square is white.
    EXPECT_NEAR(frame.At(32, 32).r, c.red, 2) << c.start << ".." << c.end << " at " << c.z;
  }
}

TEST_F(GraphicsTest, AlphaTestKeepsAlphaAtOrAboveTheReferenceWhateverTheFunction) {
  // GL_LESS and GL_NEVER would keep other pixels if the function were honoured; here the result is
  // the same for all three.
  for (GLenum func : {GL_GEQUAL, GL_LESS, GL_NEVER}) {
    auto frame = Render([&] {
      OrthoView();
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(func, 0.5f);
      glBlendFunc(GL_ONE, GL_ONE);  // additive, so a kept pixel shows whatever its alpha
      glViewport(32, 64);
      Square(-5, {1, 1, 1, 0.5f});
      glViewport(64, 64);
      Square(-5, {0, 0, 1, 0.49f});
    });
    EXPECT_GT(frame.At(10, 32).r, 100) << "alpha 0.5 passes, function " << func;
    EXPECT_EQ(frame.At(50, 32).b, 0) << "alpha 0.49 is discarded, function " << func;
  }
}

// With GL_BLEND disabled, source alpha still blends: 1 * 0.5 over black gives 128. Additive uses
// source alpha too: 0.2 + 0.5 * 0.5 = 0.45, which is 115 after rounding 114.75.
TEST_F(GraphicsTest, BlendingIsAlwaysOnAndAdditiveUsesSourceAlpha) {
  auto normal = Render(
      [] {
        OrthoView();
        glDisable(GL_BLEND);
        Square(-5, {1, 1, 1, 0.5f});
      },
      {0, 0, 0, 1});
  EXPECT_NEAR(normal.At(32, 32).r, 128, 2);
  auto additive = Render(
      [] {
        OrthoView();
        glBlendFunc(GL_ONE, GL_ONE);
        Square(-5, {0.5f, 0.5f, 0.5f, 0.5f});
      },
      {0.2f, 0.2f, 0.2f, 1});
  EXPECT_NEAR(additive.At(32, 32).r, 115, 2);  // 0.2 + 0.5 x 0.5
}

// The far green square is always drawn with test and mask on, so it shows unless the red square
// wrote depth. With the test off, no depth is written even though the mask is on.
TEST_F(GraphicsTest, DepthIsWrittenOnlyWithTestAndMaskOn) {
  struct Case {
    bool test, mask;
    bool nearWins;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const auto& c : cases) {
    auto frame = Render([&] {
      OrthoView();
      c.test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
      glDepthMask(c.mask);
      Square(-10, {1, 0, 0, 1});  // near, red
      glEnable(GL_DEPTH_TEST);
      glDepthMask(true);
      Square(-50, {0, 1, 0, 1});  // far, green, tested against what the red square wrote
    });
    ExpectColor(frame.At(32, 32), c.nearWins ? 255 : 0, c.nearWins ? 0 : 255, 0);
  }
}

// S comes from the object plane, so s = 0.25 * object z = 0.25 whatever the translation. On a
// 2-texel row that is the centre of texel 0, which is red. T generation stays off.
TEST_F(GraphicsTest, TextureGenerationUsesTheUntransformedPosition) {
  const std::uint8_t px[8] = {255, 0, 0, 255, 0, 255, 0, 255};
  GLuint redGreen = CreateTexture(2, 1, px);
  auto frame = Render([&] {
    OrthoView();
    glTranslated(0, 0, -40);  // moves the square; the generated coordinates must not move
    glEnable(GL_TEXTURE_2D);
    glBindTexture(0, redGreen);
    const float s[4] = {0, 0, 0.25f, 0}, t[4] = {0, 0, 0, 0.5f};
    glTexGenfv(GL_S, GL_OBJECT_PLANE, s);
    glTexGenfv(GL_T, GL_OBJECT_PLANE, t);
    glEnable(GL_TEXTURE_GEN_S);
    Square(1);  // s = 0.25 x 1: the centre of the red texel
  });
  ExpectColor(frame.At(32, 32), 255, 0, 0);
}

// The viewport is only 8 x 8, yet pixels far outside it take the clear colour.
TEST_F(GraphicsTest, ClearFillsTheWholeTargetWhateverTheViewport) {
  auto frame = Render(
      [] {
        glViewport(8, 8);
        glClearColor(102 / 255.0f, 153 / 255.0f, 204 / 255.0f, 1);
        Clear();
      },
      {0, 0, 0, 1});
  ExpectColor(frame.At(60, 4), 102, 153, 204, 1);
  ExpectColor(frame.At(2, 60), 102, 153, 204, 1);
}

}  // namespace
