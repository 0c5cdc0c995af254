/*
 * Checks the screenshot path against a real GL context. ReadFramePixels must return tightly packed
 * RGB rows starting with the top row. SaveScreenshot must write a PNG that decodes to those same
 * pixels with alpha 255. DrawMarkedFrame paints a known layout first, and the odd widths make RGB
 * rows that are not 4-byte multiples.
 */
#include "render/screenshot.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "render/texture.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

namespace {

// Top 5 rows red, the rest blue, the rightmost column green: a picture that shows any
// flip or row stride fault.
void DrawMarkedFrame(int width, int height) {
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // GL scissor coordinates start at the bottom left, so y = height - 5 selects the top five rows.
  glScissor(0, height - 5, width, 5);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Only the rightmost column below the red band turns green.
  glScissor(width - 1, 0, 1, height - 5);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

TEST(Screenshot, PictureStartsWithTheTopRow) {
  GlTestContext gl(37, 20);  // an odd width: RGB rows are not 4-byte multiples
  DrawMarkedFrame(37, 20);
  std::vector<std::uint8_t> rgb = ReadFramePixels(37, 20);
  ASSERT_EQ(rgb.size(), 37u * 20 * 3);
  auto at = [&](int x, int y) {
    // Row y here is counted from the top, at 3 bytes per pixel with no row padding.
    const std::uint8_t* p = &rgb[static_cast<std::size_t>((y * 37 + x) * 3)];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(0, 0), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(at(36, 4), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(at(0, 5), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(at(36, 5), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(at(35, 19), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(at(36, 19), (std::vector<int>{0, 255, 0}));
}

TEST(Screenshot, SavedPngDecodesToTheFrame) {
  GlTestContext gl(33, 17);
  DrawMarkedFrame(33, 17);
  TempDir dir;
  ASSERT_TRUE(SaveScreenshot(dir.File("shot.png"), 33, 17));
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(DecodeImage(dir.File("shot.png"), w, h, rgba));
  ASSERT_EQ(w, 33);
  ASSERT_EQ(h, 17);
  std::vector<std::uint8_t> rgb = ReadFramePixels(33, 17);
  for (int i = 0; i < 33 * 17; ++i) {
    // The decoded PNG is compared to a second read of the same frame, pixel by pixel.
    ASSERT_EQ(rgba[i * 4], rgb[i * 3]) << i;
    ASSERT_EQ(rgba[i * 4 + 1], rgb[i * 3 + 1]) << i;
    ASSERT_EQ(rgba[i * 4 + 2], rgb[i * 3 + 2]) << i;
    ASSERT_EQ(rgba[i * 4 + 3], 255) << i;
  }
  // A path in a folder that does not exist makes the save return false.
  EXPECT_FALSE(SaveScreenshot(dir.File("no/such/folder/shot.png"), 33, 17));
}

}  // namespace
