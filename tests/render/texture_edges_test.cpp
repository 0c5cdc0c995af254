#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/render_mode.h"
#include "render/texture.h"
#include "support/graphics_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace gfx;

// A 2 x 2 picture: the left column red, the right column blue. Drawn over the whole
// window, each texel covers 32 pixels, and linear filtering at the outer pixels reaches
// half a texel past the picture's edge.
std::vector<std::uint8_t> RedLeftBlueRight() {
  return {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255};
}

class TextureEdgesTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    PushRenderMode(RenderMode::MenuScreen);
  }
  void TearDown() override {
    PopRenderMode();
    GraphicsTest::TearDown();
  }
  Readback DrawScaled(const CTexture& picture) {
    return Render([&] { DrawTextureSized(&picture, 0, 0, kSize, kSize); });
  }
};

struct EdgeCase {
  std::string list;  // the textures.lst line of the picture
  bool wraps;
};

TEST_F(TextureEdgesTest, TheListsRepeatFlagChoosesWrappingOrClampedEdges) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("textures"));
  ASSERT_TRUE(WritePng(dir.File("textures/edges.png"), 2, 2, RedLeftBlueRight()));
  g_settings.textures_dir = dir.File("textures");
  const EdgeCase cases[] = {
      {"*[id]3[file]edges.png\n", false},
      {"*[id]3[file]edges.png[repeat]0\n", false},
      {"*[id]3[file]edges.png[repeat]1\n", true},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.list);
    dir.Write("textures/textures.lst", c.list);
    ASSERT_TRUE(LoadTextureList());
    const CTexture* picture = GetCommonTexture(3);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->id, 0u);
    Readback frame = DrawScaled(*picture);
    const Rgba left = frame.At(0, kSize / 2), right = frame.At(kSize - 1, kSize / 2);
    if (c.wraps) {
      // The opposite column is filtered in at both edges.
      EXPECT_GT(left.b, 60);
      EXPECT_GT(right.r, 60);
    } else {
      EXPECT_EQ(left.b, 0) << "the right column bleeds into the left edge";
      EXPECT_EQ(left.r, 255);
      EXPECT_EQ(right.r, 0) << "the left column bleeds into the right edge";
      EXPECT_EQ(right.b, 255);
    }
    // The middle of each half is its own colour either way.
    EXPECT_GE(frame.At(kSize / 4, 5).r, 250);
    EXPECT_GE(frame.At(3 * kSize / 4 - 1, 5).b, 250);
  }
}

TEST_F(TextureEdgesTest, LayerTexturesRepeatUnlessAskedNotTo) {
  const auto pixels = RedLeftBlueRight();
  const struct { bool asked, wraps; } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked ? "repeat" : "clamp");
    CTexture picture;
    picture.width = picture.height = 2;
    picture.id = CreateTexture(2, 2, pixels.data(), c.asked);
    ASSERT_NE(picture.id, 0u);
    // Both samplers in one frame: each draw keeps its own edge rule.
    CTexture other;
    other.id = CreateTexture(2, 2, pixels.data(), !c.asked);
    Readback frame = Render([&] {
      DrawTextureSized(&other, 0, 0, kSize, kSize / 2);
      DrawTextureSized(&picture, 0, kSize / 2, kSize, kSize / 2);
    });
    const Rgba mine = frame.At(0, 3 * kSize / 4), theirs = frame.At(0, kSize / 4);
    EXPECT_EQ(mine.b > 60, c.wraps);
    EXPECT_EQ(theirs.b > 60, !c.wraps);
  }
}

}  // namespace
