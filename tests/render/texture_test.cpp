/*
 * Exercises texture loading and drawing: the textures.lst table of common textures, once-only log
 * messages, digit strings, centred pictures and sprites, PNG decoding failures and the texture
 * memory budget. The fixture writes two solid PNGs into a temporary textures directory that
 * g_settings points at, and clears the log and the once-only messages. It also records, for each
 * draw, the x of vertices 0 and 2 and the y of vertex 0 as one quad's left, right and bottom. Each
 * test then writes its own textures.lst and loads it.
 */
#include "render/texture.h"

#include <gtest/gtest.h>

#include "support/logged.h"

#include "data/message_log.h"
#include "render/drawables.h"
#include "support/graphics_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace gfx;

// Pixels run row by row, four bytes each, so Solid(2, 1, ...) gives 8 bytes.
std::vector<std::uint8_t> Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                std::uint8_t a) {
  std::vector<std::uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, a});
  return px;
}

class TextureTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // LoadTextureList reads textures.lst from this directory, so it is set before any test writes
    // the list.
    g_settings.textures_dir = dir_.File("textures");
    std::filesystem::create_directories(g_settings.textures_dir);
    ASSERT_TRUE(
        WritePng(dir_.File("textures/digits.png"), 128, 32, Solid(128, 32, 255, 255, 255, 255)));
    ASSERT_TRUE(WritePng(dir_.File("textures/pic.png"), 200, 10, Solid(200, 10, 0, 0, 255, 255)));
    ClearMessageLog();
    // Without this, a message already shown once in an earlier test would stay silent here.
    ResetOnceMessages();
    SetDrawObserver([this](const DrawRecord& d) {
      // Vertices 0 and 2 are taken as opposite corners, so each draw must have at least three
      // vertices.
      quads_.push_back({d.vertices[0].pos[0], d.vertices[2].pos[0], d.vertices[0].pos[1]});
    });
  }
  void WriteList(const std::string& text) { dir_.Write("textures/textures.lst", text); }
  template <typename F>
  void InFrame(F&& draw) {
    BeginFrame({kSize, kSize});
    draw();
    EndFrame();
  }
  struct Quad {
    float left, right, bottom;
  };
  std::vector<Quad> quads_;
  TempDir dir_;
};

TEST_F(TextureTest, ListIdsSizeTheCommonTableAndBadIdsAreSkipped) {
  WriteList(
      "*[id]0[file]pic.png\n*[id]5[file]pic.png[repeat]1\n*[id]27[file]digits.png\n"
      "*[id]2000000000[file]pic.png\n*[id]-3[file]pic.png\n*[file]pic.png\n");
  ASSERT_TRUE(LoadTextureList());
  // The highest good id, 27, sizes the table to 28. The huge id, the negative id and the line
  // without an id each give one report, three in all.
  EXPECT_EQ(CommonTextureCount(), 28u);
  EXPECT_EQ(GetCommonTexture(3), nullptr);
  EXPECT_EQ(GetCommonTexture(28), nullptr);
  ASSERT_NE(GetCommonTexture(5), nullptr);
  EXPECT_TRUE(GetCommonTexture(5)->repeat);
  EXPECT_EQ(GetCommonTexture(27)->width, 128);
  int reports = 0;
  for (const auto& line : MessageLog()) reports += line == "wrong texture id in textures.lst";
  EXPECT_EQ(reports, 3);
}

TEST_F(TextureTest, DigitStringsNeedTexture27AndKeepTheirPlaces) {
  WriteList("*[id]20[file]pic.png\n");
  ASSERT_TRUE(LoadTextureList());
  auto missing = [] {
    int n = 0;
    for (const auto& line : MessageLog()) n += line == "DrawNumStr: missing texture";
    return n;
  };
  // Three frames of the same missing texture still give one log line.
  for (int frame = 0; frame < 3; ++frame) {
    InFrame([] { DrawNumStr("1:05", 0, 0, 1, {255, 255, 255, 255}); });
  }
  EXPECT_TRUE(quads_.empty());
  EXPECT_EQ(missing(), 1);  // once, not every frame
  ResetOnceMessages();      // a new race reports it again
  InFrame([] { DrawNumStr("1:05", 0, 0, 1, {255, 255, 255, 255}); });
  EXPECT_EQ(missing(), 2);

  WriteList("*[id]27[file]digits.png\n");
  ASSERT_TRUE(LoadTextureList());
  InFrame([] {
    DrawNumStr("1:05", 10, 0, 1, {255, 255, 255, 255});
    DrawNumStr("12a4", 10, 0, 0.5f, {255, 255, 255, 255});
  });
  // "1:05" gives four quads. "12a4" gives three, because 'a' draws nothing but still takes its
  // place.
  ASSERT_EQ(quads_.size(), 7u);
  EXPECT_FLOAT_EQ(quads_[0].left, 10);
  EXPECT_FLOAT_EQ(quads_[0].right, 10 + 22 * 0.9f);
  EXPECT_FLOAT_EQ(quads_[3].left, 10 + 66);
  // At scale 0.5 each place is 11 wide, so '4', in place 3, starts at 10 + 33.
  EXPECT_FLOAT_EQ(quads_[6].left, 10 + 11 * 3);  // 'a' kept its place empty
}

TEST_F(TextureTest, CentredPictureAndFailedLoadsKeepTheOldPicture) {
  WriteList("*[id]1[file]pic.png\n");
  ASSERT_TRUE(LoadTextureList());
  g_screen.width = 1280;
  InFrame([] { DrawTexture(GetCommonTexture(1), -1, 0, 1); });
  ASSERT_EQ(quads_.size(), 1u);
  // x = -1 centres the picture: (1280 - 200) / 2 = 540.
  EXPECT_FLOAT_EQ(quads_[0].left, 540);

  CTexture* pic = GetCommonTexture(1);
  unsigned id = pic->id;
  // A load that fails keeps the id and size of the picture already loaded.
  EXPECT_FALSE(pic->LoadFile(dir_.File("textures/missing.png")));
  EXPECT_EQ(pic->id, id);
  EXPECT_EQ(pic->width, 200);
}

TEST_F(TextureTest, DamagedOrHugePicturesFailCleanly) {
  std::string good = dir_.Read("textures/pic.png");
  std::string corrupt = good;
  for (std::size_t i = 45; i < 70 && i < corrupt.size(); ++i) corrupt[i] = '\x5a';  // in IDAT
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"corrupt", corrupt},
      {"not a png", "hello"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    EXPECT_FALSE(DecodeImage(dir_.Write("bad.png", c.bytes), w, h, px)) << c.name;
  }
  // A header that claims 100000 x 100000 pixels: refused before any pixel memory is taken.
  std::string huge = good;
  const unsigned char side[4] = {0x00, 0x01, 0x86, 0xA0};
  // In a PNG the IHDR width sits at byte 16 and the height at byte 20, both big-endian.
  huge.replace(16, 4, reinterpret_cast<const char*>(side), 4);
  huge.replace(20, 4, reinterpret_cast<const char*>(side), 4);
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  EXPECT_FALSE(DecodeImage(dir_.Write("huge.png", huge), w, h, px));
  // The pixel vector stays empty, so nothing was allocated for the claimed size.
  EXPECT_TRUE(px.empty());
}

// Once uploaded, a texture's decoded copy goes unless its owner keeps it (the common
// textures, whose shapes later steps find); the budget counts textures and kept copies, and
// a picture that would pass it is refused, named, and leaves the texture as it was.
TEST_F(TextureTest, PicturesLeaveTheirCopyAndStayWithinTheBudget) {
  WriteList("*[id]1[file]pic.png\n");
  ASSERT_TRUE(LoadTextureList());
  // Common textures keep their decoded copy: 200 x 10 x 4 = 8000 bytes.
  EXPECT_EQ(GetCommonTexture(1)->pixels.size(), 200u * 10 * 4) << "a common picture is kept";
  const std::uint64_t left = TextureMemoryLeft();
  CTexture plain;
  ASSERT_TRUE(plain.LoadFile(dir_.File("textures/pic.png")));
  EXPECT_NE(plain.id, 0u);
  EXPECT_TRUE(plain.pixels.empty()) << "the decoded copy stayed after the upload";
  // Only the uploaded texture counts against the budget, since the plain picture's copy was freed.
  EXPECT_EQ(TextureMemoryLeft(), left - 200 * 10 * 4);

  // Filled up to less than one picture of 2048 x 2048 (16 MiB), made of 256 x 256 blocks.
  const std::vector<std::uint8_t> block = Solid(256, 256, 9, 9, 9, 255);
  std::vector<unsigned> filler;
  // Filling stops once less than one 2048 x 2048 picture fits, so loading big.png must be refused.
  while (TextureMemoryLeft() >= TextureBytes(2048, 2048)) {
    filler.push_back(CreateTexture(256, 256, block.data()));
    ASSERT_NE(filler.back(), 0u);
  }
  ASSERT_TRUE(WritePng(dir_.File("big.png"), 2048, 2048, Solid(2048, 2048, 1, 2, 3, 255)));
  const unsigned id = plain.id;
  EXPECT_FALSE(plain.LoadFile(dir_.File("big.png")));
  EXPECT_EQ(plain.id, id);
  bool named = false;
  for (const std::string& line : MessageLog()) {
    named = named ||
            line.find("big.png refused: its 2048 x 2048 pixels need 16 MiB") != std::string::npos;
  }
  EXPECT_TRUE(named) << "the refusal does not name the picture and its size";
  // Creating a texture directly is refused too, returning 0.
  EXPECT_EQ(CreateTexture(2048, 2048, Solid(2048, 2048, 1, 2, 3, 255).data()), 0u);
  // Deleting the filler textures gives their bytes back to the budget.
  for (unsigned f : filler) DeleteTexture(f);
  EXPECT_TRUE(plain.LoadFile(dir_.File("big.png"))) << "room freed is room again";
  EXPECT_TRUE(plain.pixels.empty());
}

TEST_F(TextureTest, TransparentPixelDecodesStraight) {
  ASSERT_TRUE(WritePng(dir_.File("clear.png"), 1, 1, {10, 20, 30, 0}));
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  ASSERT_TRUE(DecodeImage(dir_.File("clear.png"), w, h, px));
  // The colour channels of a fully transparent pixel come back unchanged, not multiplied by alpha.
  EXPECT_EQ(px, (std::vector<std::uint8_t>{10, 20, 30, 0}));
}

TEST_F(TextureTest, RectangleOutlineLiesOutsideTheFill) {
  auto frame = Render([] {
    RectangleShape r;
    r.x = 10;
    r.y = 10;
    r.width = 30;
    r.height = 20;
    r.fill = {0, 255, 0, 255};
    r.outline = {255, 0, 0, 255};
    r.outlineThickness = 3;
    DrawRectangle(r);
  });
  // With thickness 3 the outline spans 7..42 by 7..32 around a fill of 10..39 by 10..29, so (6, 6)
  // and (43, 33) lie just outside it.
  EXPECT_EQ(frame.At(7, 7).r, 255);
  EXPECT_EQ(frame.At(42, 32).r, 255);
  EXPECT_EQ(frame.At(10, 10).g, 255);
  EXPECT_EQ(frame.At(39, 29).g, 255);
  EXPECT_EQ(frame.At(6, 6).r, 0);
  EXPECT_EQ(frame.At(43, 33).r, 0);
}

TEST_F(TextureTest, SpriteIsPlacedUprightFromTheTopLeft) {
  WriteList("*[id]1[file]pic.png\n");
  ASSERT_TRUE(LoadTextureList());
  g_screen.height = 720;
  Sprite s;
  s.texture = GetCommonTexture(1);
  s.x = 10;
  s.y = 20;
  s.scaleX = s.scaleY = 2;
  s.width = s.height = 16;
  InFrame([&] {
    DrawSprite(s);
    Sprite none;
    DrawSprite(none);  // no texture: nothing
  });
  ASSERT_EQ(quads_.size(), 1u);
  EXPECT_FLOAT_EQ(quads_[0].left, 10);
  EXPECT_FLOAT_EQ(quads_[0].right, 42);
  // Right = 10 + 16 x 2 = 42. Bottom = 720 - 20 - 32 = 668, since y is measured down from the top
  // of the screen.
  EXPECT_FLOAT_EQ(quads_[0].bottom, 668);
}

}  // namespace
