// The shader variants and unblended draws chosen per draw: which draws may take them, and
// proof on real frames that they leave every pixel as the full pixel stage draws it.
#include "render/draw_shortcuts.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/gl_backend.h"
#include "render/shader_source.h"
#include "support/graphics_fixture.h"

namespace {

using namespace gfx;
using backend::kAlphaTestVariant;
using backend::kDirectionalLightVariant;
using backend::kFlatLightVariant;
using backend::kFoggedOutVariant;
using backend::kUnfoggedVariant;
using backend::kUnlitVariant;
using backend::kUntexturedVariant;

// Eye depth equals the vertex z: model-view identity. The light is at a point, (0, 0, 1).
FrameCB Constants(float lit, float textured, float fog, float alphaTest) {
  // Flags hold lit, 0, textured and alpha test; the fog parameters set start 20, end 60 and the
  // fog switch third, the depths every case below is measured against. The cases treat lit 1 as
  // lit material and lit 2 as colour material.
  FrameCB cb{};
  cb.uLightPos[2] = cb.uLightPos[3] = 1;
  // Indices 0, 5, 10 and 15 are the diagonal of the 4 by 4 matrix, so the model-view is the
  // identity.
  for (int i = 0; i < 16; i += 5) cb.uModelView[i] = 1;
  const float flags[4] = {lit, 0, textured, alphaTest}, params[4] = {20, 60, fog, 0.5f},
              one[4] = {1, 1, 1, 1};
  std::copy(flags, flags + 4, cb.uFlags);
  std::copy(params, params + 4, cb.uFogParams);
  std::copy(one, one + 4, cb.uColor);
  std::copy(one, one + 4, cb.uMatDiffuse);
  return cb;
}

FrameCB Directional(FrameCB cb) {
  // A w of 0 turns the point light at (0, 0, 1) into a light from a direction.
  cb.uLightPos[3] = 0;
  return cb;
}

// Corners sit at x 0, 1 and 2 with the given z values, white, all with the same alpha.
std::vector<Vertex> Triangle(float z0, float z1, float z2, float alpha = 1) {
  std::vector<Vertex> v(3);
  const float zs[3] = {z0, z1, z2};
  for (int i = 0; i < 3; ++i) {
    v[i].pos[0] = float(i);
    v[i].pos[2] = zs[i];
    v[i].normal[0] = float(i);  // a curved surface unless a test makes the normals equal
    for (float& c : v[i].color) c = 1;
    v[i].color[3] = alpha;
  }
  return v;
}

// Every variant bit must switch its step off in the shader: a bit without a define would
// run the full stage under the variant's name.
TEST(ShaderPrelude, EveryVariantBitDefinesOneStepTheShaderKnows) {
  // Both stages are joined so a define counts as used if either shader mentions it.
  const std::string sources = std::string(backend::kVertexShader) + backend::kPixelShader;
  const std::string bare = backend::ShaderPrelude(0);
  EXPECT_EQ(bare.find("#define"), std::string::npos);
  std::vector<std::string> names;
  // Walks the single bits 1, 2, 4 and so on below the variant count; each must yield exactly one
  // define whose name the shader uses and no earlier bit took.
  for (int bit = 1; bit < backend::kProgramVariants; bit <<= 1) {
    std::string prelude = backend::ShaderPrelude(bit);
    std::size_t at = prelude.find("#define ");
    ASSERT_NE(at, std::string::npos) << "variant bit " << bit << " has no define";
    EXPECT_EQ(prelude.find("#define ", at + 1), std::string::npos) << "bit " << bit;
    // Eight characters skip "#define "; the name ends at the next blank.
    std::size_t start = at + 8, end = prelude.find(' ', start);
    std::string name = prelude.substr(start, end - start);
    EXPECT_NE(sources.find(name), std::string::npos) << name << " is not used by the shader";
    for (const auto& other : names) EXPECT_NE(name, other) << "bit " << bit;
    names.push_back(name);
  }
  // All bits set at once must still carry every name, so one bit's define never drops another's.
  const std::string all = backend::ShaderPrelude(backend::kProgramVariants - 1);
  for (const auto& name : names) EXPECT_NE(all.find("#define " + name), std::string::npos) << name;
}

// Fog runs from 20 to 60 in every case. The unfogged bit needs every corner nearer than 20 on
// either side of the eye: a corner at 25 behind the eye, or one exactly at 20, denies it, and
// depths 30 to 50 inside the fog leave only the alpha-test bit. The directional bit is expected
// only while lighting is on.
TEST(DrawShortcuts, VariantLeavesOutOnlyStepsThatChangeNothing) {
  struct Case {
    const char* what;
    FrameCB cb;
    std::vector<Vertex> vertices;
    int variant;
  } cases[] = {
      {"everything on, far away", Constants(1, 1, 1, 1), Triangle(-30, -40, -50),
       kAlphaTestVariant},
      {"unlit, untextured, fog off", Constants(0, 0, 0, 0), Triangle(-30, -40, -50),
       kUnlitVariant | kUntexturedVariant | kUnfoggedVariant},
      {"every corner nearer than the fog start", Constants(2, 1, 1, 0), Triangle(-1, 1, -19),
       kUnfoggedVariant},
      {"one corner behind the eye past the start", Constants(2, 1, 1, 0), Triangle(-1, 25, -5), 0},
      {"one corner just at the start", Constants(2, 1, 1, 0), Triangle(-1, -20, -5), 0},
      {"lit from a direction", Directional(Constants(1, 1, 1, 0)), Triangle(-30, -40, -50),
       kDirectionalLightVariant},
      {"unlit, light from a direction", Directional(Constants(0, 1, 1, 0)), Triangle(-30, -40, -50),
       kUnlitVariant},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ProgramVariant(c.cb, c.vertices), c.variant) << c.what;
  }
  // FogHidesDraw must hold only when every corner lies beyond 60 on the same side of the eye; a
  // corner at 59 keeps the draw, and so do corners on both sides of the eye.
  struct Beyond {
    const char* what;
    std::vector<Vertex> vertices;
    bool hidden;
  } beyond[] = {
      {"every corner past the fog end", Triangle(-61, -70, -200), true},
      {"one corner short of it", Triangle(-59, -70, -200), false},
      {"past it behind the eye", Triangle(61, 70, 200), true},
      {"on both sides of the eye", Triangle(-70, 70, -200), false},
  };
  for (const auto& b : beyond) {
    EXPECT_EQ(FogHidesDraw(Constants(1, 1, 1, 0), b.vertices), b.hidden) << b.what;
    EXPECT_EQ((ProgramVariant(Constants(1, 1, 1, 0), b.vertices) & kFoggedOutVariant) != 0,
              b.hidden)
        << b.what;
  }
  EXPECT_FALSE(FogHidesDraw(Constants(1, 1, 0, 0), Triangle(-61, -70, -200)));  // fog off
  FrameCB narrow = Constants(1, 1, 1, 0);
  narrow.uFogParams[1] = narrow.uFogParams[0];  // start = end: the 0.001 floor fogs near pixels
  EXPECT_FALSE(FogLeavesDrawUnchanged(narrow, Triangle(-1, -1, -1)));
  FrameCB moved = Constants(1, 1, 1, 0);
  // With z moved by -100, the corners at -1 reach -101, beyond the end of 60, so the check must
  // follow the model-view and not the raw vertex z.
  moved.uModelView[14] = -100;  // the model-view carries the near triangle past the fog end
  EXPECT_FALSE(FogLeavesDrawUnchanged(moved, Triangle(-1, -1, -1)));

  // With shortcuts off only the unlit and alpha-test bits remain, although this untextured draw at
  // depth 1 with fog off matches the untextured and unfogged ones of the earlier case.
  SetDrawShortcuts(false);
  EXPECT_EQ(ProgramVariant(Constants(0, 0, 0, 1), Triangle(-1, -1, -1)),
            kUnlitVariant | kAlphaTestVariant);
  // The switch is global, so it is turned back on for the tests that follow.
  SetDrawShortcuts(true);
}

TEST(DrawShortcuts, OneLitColourOnlyForEqualNormalsAndMaterialUnderADirectionalLight) {
  auto flat = Triangle(-30, -40, -50);
  // Every normal becomes (0.5, 0, 0); tinted differs only in the green of corner 2. Lit material
  // ignores vertex colours, so tinted stays flat there, while colour material sees the differing
  // green and loses the single lit colour.
  for (auto& v : flat) v.normal[0] = 0.5f;
  auto tinted = flat;
  tinted[2].color[1] = 0.5f;
  struct Case {
    const char* what;
    FrameCB cb;
    const std::vector<Vertex>& vertices;
    bool flat;
  } cases[] = {
      {"equal normals, material", Directional(Constants(1, 1, 1, 0)), flat, true},
      {"normals differ", Directional(Constants(1, 1, 1, 0)), Triangle(-30, -40, -50), false},
      {"a light at a point", Constants(1, 1, 1, 0), flat, false},
      {"colour material, colours differ", Directional(Constants(2, 1, 1, 0)), tinted, false},
      {"material ignores the vertex colours", Directional(Constants(1, 1, 1, 0)), tinted, true},
      {"unlit", Directional(Constants(0, 1, 1, 0)), flat, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LightIsFlat(c.cb, c.vertices), c.flat) << c.what;
    EXPECT_EQ((ProgramVariant(c.cb, c.vertices) & kFlatLightVariant) != 0, c.flat) << c.what;
  }
}

// A draw counts as opaque only if every alpha source it uses is 1: the texture flag, the vertex
// alphas when unlit or under colour material, and the material diffuse alpha under lit material.
// One corner at 0.99 is enough to refuse it.
TEST(DrawShortcuts, OnlyDrawsThatWriteAlphaOneGoUnblended) {
  FrameCB unlit = Constants(0, 1, 1, 0), material = Constants(1, 1, 1, 0),
          colorMaterial = Constants(2, 1, 1, 0);
  FrameCB clearMaterial = material;
  clearMaterial.uMatDiffuse[3] = 0.5f;
  auto translucentCorner = Triangle(-1, -1, -1);
  translucentCorner[1].color[3] = 0.99f;
  struct Case {
    const char* what;
    const FrameCB& cb;
    std::vector<Vertex> vertices;
    bool textureOpaque, opaque;
  } cases[] = {
      {"unlit, opaque texture, alpha 1", unlit, Triangle(-1, -1, -1), true, true},
      {"texture with a clear pixel", unlit, Triangle(-1, -1, -1), false, false},
      {"one corner below alpha 1", unlit, translucentCorner, true, false},
      {"lit material alpha 1 ignores the vertex alpha", material, translucentCorner, true, true},
      {"lit material alpha 0.5", clearMaterial, Triangle(-1, -1, -1), true, false},
      {"colour material takes the vertex alpha", colorMaterial, translucentCorner, true, false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(DrawIsOpaque(c.cb, c.vertices, c.textureOpaque), c.opaque) << c.what;
  }
  FrameCB untextured = Constants(0, 0, 1, 0);
  // Without a texture the texture's opaque flag is ignored.
  EXPECT_TRUE(DrawIsOpaque(untextured, Triangle(-1, -1, -1), false));
}

// A perspective scene that uses every shortcut: blended, lit, fogged (partly and not at
// all), textured with opaque and translucent pictures, alpha-tested and additive draws.
void ShortcutScene(GLuint opaque, GLuint translucent) {
  // The camera sees 60 degrees with near 0.1 and far 200, and fog runs from 8 to 40, so the quads
  // below are placed around those depths.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, 1, 0.1, 200);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glFogf(GL_FOG_START, 8);
  glFogf(GL_FOG_END, 40);
  const float fog[4] = {0.7f, 0.8f, 0.9f, 1};
  glFogfv(GL_FOG_COLOR, fog);
  glEnable(GL_FOG);
  glEnable(GL_DEPTH_TEST);
  // Each quad's lower edge sits at z0 in colour c0 and its upper edge at z1 in colour c1, with one
  // normal for all four corners and texture coordinates spanning 0 to 3.
  auto quad = [](float x, float y, float z0, float z1, const Vec4f& c0, const Vec4f& c1) {
    glBegin(GL_QUADS);
    glNormal3f(0.2f, 0.3f, 1);
    glColor4f(c0[0], c0[1], c0[2], c0[3]);
    glTexCoord2f(0, 0);
    glVertex3f(x - 3, y - 3, z0);
    glTexCoord2f(3, 0);
    glVertex3f(x + 3, y - 3, z0);
    glColor4f(c1[0], c1[1], c1[2], c1[3]);
    glTexCoord2f(3, 3);
    glVertex3f(x + 3, y + 3, z1);
    glTexCoord2f(0, 3);
    glVertex3f(x - 3, y + 3, z1);
    glEnd();
  };
  // Depths 5 to 7 lie before the fog start of 8 and no texture is on yet, so this draw gives the
  // untextured and unfogged bits.
  quad(-2, -2, -5, -7, {0.9f, 0.2f, 0.1f, 1}, {0.1f, 0.8f, 0.3f, 1});  // near: fog changes nothing
  glEnable(GL_TEXTURE_2D);
  glBindTexture(0, opaque);
  quad(2, 1, -6, -60, {1, 1, 1, 1}, {0.3f, 0.4f, 1, 1});  // opaque, fogged towards the back
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  quad(-1, 3, -9, -12, {0.6f, 0.9f, 0.4f, 1}, {0.8f, 0.7f, 0.2f, 0.6f});  // lit, partly clear
  glBindTexture(0, translucent);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GEQUAL, 0.5f);
  quad(0, -1, -6, -6, {1, 1, 1, 1}, {1, 1, 1, 1});  // alpha-tested holes, nearer than fog
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  quad(1, -3, -4, -4, {0.3f, 0.2f, 0.1f, 1}, {0.3f, 0.2f, 0.1f, 1});  // additive, alpha 1
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(0, translucent);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
  // Depths 45 to 60 all exceed the end of 40, so this draw must carry the fogged-out bit.
  quad(-20, 25, -45, -60, {1, 1, 1, 1}, {1, 1, 1, 1});  // wholly past the fog end
  // The state the scene began with, for the next frame.
  for (GLenum cap : {GL_TEXTURE_2D, GL_LIGHTING, GL_COLOR_MATERIAL, GL_FOG, GL_DEPTH_TEST}) {
    glDisable(cap);
  }
}

TEST_F(GraphicsTest, ShortcutsLeaveEveryPixelAsTheFullStageDrawsIt) {
  // Cells of both 8 by 8 pictures alternate by the parity of column plus row. The checker is fully
  // opaque; the holes picture is opaque on odd cells and elsewhere has alpha 0, 100 or 200 by
  // index modulo 3, so the alpha test at 0.5 keeps only the 200 cells there.
  std::vector<std::uint8_t> checker(8 * 8 * 4), holes(8 * 8 * 4);
  for (int i = 0; i < 64; ++i) {
    bool odd = (i % 8 + i / 8) % 2;
    for (int k = 0; k < 3; ++k) checker[i * 4 + k] = std::uint8_t(odd ? 40 + 60 * k : 250 - 30 * k);
    checker[i * 4 + 3] = 255;
    for (int k = 0; k < 3; ++k) holes[i * 4 + k] = std::uint8_t(90 + 20 * k);
    holes[i * 4 + 3] = std::uint8_t(odd ? 255 : (i % 3) * 100);
  }
  GLuint opaque = CreateTexture(8, 8, checker.data()),
         translucent = CreateTexture(8, 8, holes.data());

  int taken = 0, unblended = 0;  // the shortcut bits the scene's draws used
  // The observer sees only the first render: it ORs the variant bits of every draw and counts
  // draws with a pipeline index below 3 that DrawIsOpaque accepts, taking every texture but the
  // translucent one as opaque.
  SetDrawObserver([&](const DrawRecord& d) {
    taken |= ProgramVariant(d.constants, d.vertices);
    unblended += d.pipeline < 3 && DrawIsOpaque(d.constants, d.vertices, d.texture != translucent);
  });
  const Vec4f background = {0.2f, 0.35f, 0.5f, 1};
  auto quick = Render([&] { ShortcutScene(opaque, translucent); }, background);
  SetDrawObserver(nullptr);
  // The second render, with shortcuts off, is the reference the first must match; the switch is
  // turned back on afterwards.
  SetDrawShortcuts(false);
  auto full = Render([&] { ShortcutScene(opaque, translucent); }, background);
  SetDrawShortcuts(true);
  // The scene really takes every shortcut it checks.
  for (int bit : {kUntexturedVariant, kUnfoggedVariant, kFlatLightVariant, kDirectionalLightVariant,
                  kFoggedOutVariant}) {
    EXPECT_TRUE(taken & bit) << "variant bit " << bit;
  }
  EXPECT_GE(unblended, 2);
  ASSERT_EQ(quick.pixels.size(), full.pixels.size());
  // Pixels must match byte for byte, with no tolerance.
  int differing = 0;
  for (std::size_t i = 0; i < full.pixels.size(); ++i)
    differing += quick.pixels[i] != full.pixels[i];
  EXPECT_EQ(differing, 0);
  EXPECT_NE(full.At(10, 10).r, full.At(50, 50).r);  // the frame is not blank
}

}  // namespace
