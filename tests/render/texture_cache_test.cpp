#include "render/texture_cache.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/message_log.h"
#include "render/graphics.h"
#include "support/graphics_fixture.h"
#include "support/pixels.h"
#include "support/temp_dir.h"

namespace {

bool WriteGrey(const std::string& path, int width) {
  return WritePng(path, width, 8,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width) * 32, 90));
}

int LogLinesNaming(const std::string& fragment) {
  int n = 0;
  for (const auto& line : MessageLog()) n += line.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

using TextureCacheTest = GraphicsTest;

// Each picture is loaded once, however often it is asked for; a picture that does not load
// is tried and logged once, even after its file appears, until the cache is cleared, which
// frees every texture.
TEST_F(TextureCacheTest, EachPictureLoadsOnceAndFailsOnceUntilCleared) {
  TempDir dir;
  ASSERT_TRUE(WriteGrey(dir.File("a.png"), 20));
  ASSERT_TRUE(WriteGrey(dir.File("b.png"), 30));
  ClearMessageLog();
  TextureCache cache;
  const CTexture* a = cache.Get(dir.Path(), "a.png");
  const CTexture* b = cache.Get(dir.Path(), "b.png");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->width, 20);
  EXPECT_EQ(b->width, 30);
  EXPECT_NE(a->id, b->id);
  EXPECT_EQ(cache.Get(dir.Path(), "a.png"), a);
  EXPECT_EQ(cache.Get(dir.Path(), "missing.png"), nullptr);
  ASSERT_TRUE(WriteGrey(dir.File("missing.png"), 40));
  EXPECT_EQ(cache.Get(dir.Path(), "missing.png"), nullptr);
  EXPECT_EQ(LogLinesNaming("missing.png"), 1);
  EXPECT_EQ(cache.Size(), 3u);
  const unsigned aId = a->id, bId = b->id;
  EXPECT_EQ(gfx::TextureSize(aId), (std::array<int, 2>{20, 8}));
  cache.Clear();
  EXPECT_EQ(cache.Size(), 0u);
  EXPECT_EQ(gfx::TextureSize(aId), (std::array<int, 2>{0, 0}));
  EXPECT_EQ(gfx::TextureSize(bId), (std::array<int, 2>{0, 0}));
  const CTexture* found = cache.Get(dir.Path(), "missing.png");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->width, 40);
}

}  // namespace
