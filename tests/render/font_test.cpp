// Fonts of the shipped data folder: registry and fallbacks, pages, measuring, wrapping and
// drawing.
#include "render/font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/message_log.h"
#include "data/settings.h"
#include "render/drawables.h"
#include "support/graphics_fixture.h"
#include "support/logged.h"
#include "support/temp_dir.h"

namespace {

using namespace gfx;

const std::string kFonts = std::string(GLISSADE_DATA_DIR) + "/fonts";

class FontTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ClearMessageLog();
    g_fonts = FontRegistry{};
    g_settings.fonts_dir = kFonts;
    ASSERT_TRUE(LoadFonts()) << "build the glissade-data target first";
  }
  void TearDown() override {
    FreeFonts();
    GraphicsTest::TearDown();
  }
  static int Index(const std::string& name) { return g_fonts.nameIndex.at(name); }
  // Loads a list written into a fresh fonts folder that also holds a copy of the plain font.
  bool LoadList(const std::string& list) {
    g_settings.fonts_dir = dir_.File("fonts");
    std::filesystem::create_directories(g_settings.fonts_dir);
    std::filesystem::copy_file(kFonts + "/DejaVuSans-Bold.ttf", dir_.File("fonts/plain.ttf"),
                               std::filesystem::copy_options::overwrite_existing);
    dir_.Write("fonts/fonts.lst", list);
    return LoadFonts();
  }
  TempDir dir_;
};

TEST_F(FontTest, ShippedFontsGiveTheirPageMetricsAndAtlases) {
  struct Case {
    const char* font;
    unsigned size;
    float ascent, lineHeight;
    int atlas;
  } cases[] = {
      {"pc20", 42, 31.31f, 42.0f, 512},
      {"bold", 42, 33.49f, 42.0f, 1024},
      {"bold", 20, 15.95f, 20.0f, 512},
  };
  for (const auto& c : cases) {
    const GlyphPage* page = GetGlyphPage(Index(c.font), c.size);
    ASSERT_NE(page, nullptr) << c.font << " " << c.size;
    EXPECT_NEAR(page->ascent, c.ascent, 0.01f) << c.font << " " << c.size;
    EXPECT_NEAR(page->lineHeight, c.lineHeight, 0.01f) << c.font << " " << c.size;
    EXPECT_EQ(page->atlasSize, c.atlas) << c.font << " " << c.size;
    EXPECT_NE(page->texture, 0u);
    EXPECT_EQ(GetGlyphPage(Index(c.font), c.size), page);  // baked once, then kept
  }
}

TEST_F(FontTest, ASizeThatFitsNoAtlasIsRememberedAndMeasuredByTheFallbacks) {
  const int bold = Index("bold");
  EXPECT_EQ(GetGlyphPage(bold, 200), nullptr);
  EXPECT_FLOAT_EQ(TextWidth(bold, 200, "abc"), 300);  // 3 bytes x 200 x 0.5
  EXPECT_FLOAT_EQ(LineHeight(bold, 200), 240);
  // A second request must not bake again: baking would overwrite the glyphs it got through.
  GlyphPage& failed = g_fonts.fonts[bold]->pages.at(200);
  EXPECT_FALSE(failed.valid);
  failed.chars[0].xadvance = -99;
  EXPECT_EQ(GetGlyphPage(bold, 200), nullptr);
  EXPECT_EQ(failed.chars[0].xadvance, -99);

  EXPECT_EQ(GetGlyphPage(bold, 0), nullptr);
  EXPECT_EQ(GetGlyphPage(-1, 20), nullptr);
  EXPECT_EQ(GetGlyphPage(int(g_fonts.fonts.size()), 20), nullptr);
  struct Size {
    int font;
    unsigned size;
  } zero[] = {{-1, 20}, {99, 20}, {bold, 0}};
  for (const auto& z : zero) {
    TextSize s = GetTextSize("abc", z.font, z.size);
    EXPECT_EQ(s.width, 0) << z.font << " " << z.size;
    EXPECT_EQ(s.height, 0) << z.font << " " << z.size;
  }
}

TEST_F(FontTest, NamesThatDidNotLoadSelectALoadedFontWithoutJoiningTheIndex) {
  SetFont("pc20");
  EXPECT_EQ(g_fonts.currentFont, Index("pc20"));
  EXPECT_FLOAT_EQ(g_fonts.fontScaleFactor, 1.25f);
  SetFont("PC20");  // names are exact: not registered, so the plain font
  EXPECT_EQ(g_fonts.currentFont, Index("bold"));
  EXPECT_FLOAT_EQ(g_fonts.fontScaleFactor, 1.0f);
  EXPECT_EQ(g_fonts.nameIndex.count("PC20"), 0u);
  for (int option : {0, 1, 2}) {
    g_settings.use_papercut_font = option;
    ApplyFontOption();
    EXPECT_EQ(g_fonts.currentFont, Index(option > 0 ? "pc20" : "bold")) << option;
  }

  // The decorative font fails (missing), a line without a file names the folder itself, a
  // text file is no font; "bold" is not listed, so the first loaded font is taken.
  ASSERT_TRUE(
      LoadList("*[name]pc20[file]missing.ttf\n*[name]folder\n*[name]notes[file]fonts.lst\n"
               "*[name]plain[file]plain.ttf\n"));
  EXPECT_TRUE(Logged("Failed to open font"));
  EXPECT_TRUE(Logged("couldn't load font pc20"));
  EXPECT_TRUE(Logged("couldn't load font folder"));
  ASSERT_EQ(g_fonts.fonts.size(), 4u);  // failed fonts keep their places
  EXPECT_EQ(g_fonts.nameIndex.size(), 1u);
  EXPECT_EQ(FindFont("pc20"), 3);
  SetFont("pc20");
  EXPECT_EQ(g_fonts.currentFont, 3);
  EXPECT_FLOAT_EQ(g_fonts.fontScaleFactor, 1.0f);
  EXPECT_EQ(GetGlyphPage(0, 20), nullptr);  // a failed font has no pages
  EXPECT_FLOAT_EQ(TextWidth(0, 20, "ab"), 20);
  EXPECT_NE(GetGlyphPage(3, 20), nullptr);

  EXPECT_FALSE(LoadList("*[name]pc20[file]missing.ttf\n"));  // nothing loaded is a failure
  EXPECT_EQ(FindFont("pc20"), -1);
  EXPECT_FALSE(LoadList(""));  // an empty list leaves no font at all
  EXPECT_FLOAT_EQ(TextWidth(g_fonts.currentFont, 20, "ab"), 20);
  g_settings.fonts_dir = dir_.File("nowhere");
  EXPECT_FALSE(LoadFonts());
  EXPECT_EQ(g_fonts.fonts.size(), 1u);  // index 0 exists, unloaded
}

TEST_F(FontTest, TruncatedFontFileIsRefused) {
  std::filesystem::create_directories(dir_.File("cut"));
  std::string whole;
  {
    std::ifstream in(kFonts + "/DejaVuSans-Bold.ttf", std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(whole.size(), 4096u);
  ClearMessageLog();
  EXPECT_EQ(OpenFont("cut", dir_.Write("cut/cut.ttf", whole.substr(0, 4096))), -1);
  EXPECT_EQ(OpenFont("empty", dir_.Write("cut/empty.ttf", "")), -1);
  EXPECT_TRUE(Logged("Failed to open font"));
  EXPECT_EQ(g_fonts.nameIndex.count("cut"), 0u);
  EXPECT_GE(OpenFont("whole", dir_.Write("cut/whole.ttf", whole)), 0);
}

// The glyph of 'A' in the plain font, its first byte from the start of the file.
std::size_t GlyphOfA(const std::string& font) {
  stbtt_fontinfo info{};
  const auto* data = reinterpret_cast<const unsigned char*>(font.data());
  if (stbtt_InitFont(&info, data, 0) == 0) return 0;
  const int glyph = stbtt_FindGlyphIndex(&info, 'A');
  const unsigned char* loca = data + info.loca + glyph * (info.indexToLocFormat == 0 ? 2 : 4);
  const std::size_t at = info.indexToLocFormat == 0 ? (loca[0] << 8 | loca[1]) * 2u
                                                    : static_cast<std::size_t>(loca[0]) << 24 |
                                                          loca[1] << 16 | loca[2] << 8 | loca[3];
  return static_cast<std::size_t>(info.glyf) + at;
}

// An outline whose counts or box run beyond its glyph's data never reaches the rasteriser.
TEST_F(FontTest, AGlyphOutlineBeyondItsDataIsRefused) {
  std::string whole;
  {
    std::ifstream in(kFonts + "/DejaVuSans-Bold.ttf", std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::size_t a = GlyphOfA(whole);
  ASSERT_GT(a, 0u);
  const struct {
    const char* what;
    std::size_t at;  // from the glyph's start
    std::string bytes;
  } cases[] = {
      {"32767 contours", 0, "\x7f\xff"},
      {"a box far beyond the em", 2, "\x80\x01"},
      {"a box turned inside out", 6, std::string(2, '\0')},
      {"the last contour ends at point 65535", 10, "\xff\xff"},
      {"points above the top of the box", 8, std::string("\x00\x10", 2)},
  };
  std::filesystem::create_directories(dir_.File("bad"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string font = whole;
    font.replace(a + c.at, c.bytes.size(), c.bytes);
    ClearMessageLog();
    const std::string path = dir_.Write("bad/bad.ttf", font);
    EXPECT_EQ(OpenFont("bad", path), -1);
    EXPECT_TRUE(Logged("font " + path + " is damaged and not used: the outline of character 65 " +
                       "lies outside its data"));
    EXPECT_EQ(g_fonts.nameIndex.count("bad"), 0u);
  }
}

TEST_F(FontTest, CodePointsOutsideThePageAndBrokenSequencesMeasureAsQuestionMarks) {
  const int bold = Index("bold");
  const float q = TextWidth(bold, 20, "?");
  struct Case {
    const char* text;
    float width;
  } cases[] = {
      {"\xC9\x90", q},          // U+0250, just past the page
      {"\xF0\x9F\x98\x80", q},  // U+1F600
      {"\t", q},                // below 32
      {"\xE9", q},              // a lead byte at the end
      {"\xC3\xA9", TextWidth(bold, 20, "\xC3\xA9")},
      {"\x80\x80", 2 * q},                  // continuation bytes alone
      {"a\nb", TextWidth(bold, 20, "ab")},  // line feeds take no room
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(TextWidth(bold, 20, c.text), c.width) << c.text;

  const GlyphPage& page = *GetGlyphPage(bold, 20);
  EXPECT_EQ(GetGlyph(page, 0x250).s0, GetGlyph(page, '?').s0);
  EXPECT_NE(GetGlyph(page, 0x24F).s0, GetGlyph(page, '?').s0);  // U+024F has its own glyph
  // The dashes of the texts ("Paused — press any key") are drawn as the hyphen.
  for (std::uint32_t dash : {0x2013u, 0x2014u, 0x2212u}) {
    EXPECT_EQ(GetGlyph(page, dash).s0, GetGlyph(page, '-').s0) << dash;
  }
  EXPECT_FLOAT_EQ(TextWidth(bold, 20,
                            "a\xE2\x80\x94"
                            "b"),
                  TextWidth(bold, 20, "a-b"));
  struct Decode {
    std::string text;
    std::vector<std::uint32_t> points;
  } decodes[] = {
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x82\xAC!", {0x20AC, '!'}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xE2\x82", {'?', '?'}},
      {"\xFF"
       "a",
       {'?', 'a'}},
  };
  for (const auto& d : decodes) {
    std::vector<std::uint32_t> got;
    for (std::size_t pos = 0; pos < d.text.size();) got.push_back(NextCodePoint(d.text, pos));
    EXPECT_EQ(got, d.points) << d.text;
  }
  // The blank between words, as wrapping measures it.
  EXPECT_NEAR(TextWidth(bold, 20, "a a") - TextWidth(bold, 20, "aa"), 6.0f, 0.05f);
  const int pc20 = Index("pc20");
  EXPECT_NEAR(TextWidth(pc20, 20, "a a") - TextWidth(pc20, 20, "aa"), 3.8f, 0.05f);

  Text t{"a\xC3\xA9z", g_fonts.fonts[bold].get(), 20, {}, 5, 0};
  EXPECT_FLOAT_EQ(CaretOffset(t, 0), 5);
  EXPECT_FLOAT_EQ(CaretOffset(t, 2), 5 + TextWidth(bold, 20, "a"));  // inside the é
  EXPECT_FLOAT_EQ(CaretOffset(t, 3), 5 + TextWidth(bold, 20, "a\xC3\xA9"));
}

TEST_F(FontTest, WrapTextBreaksWhereTheLineReachesTheWidth) {
  SetFont("bold");
  g_fonts.currentSize = 20;
  const int bold = Index("bold");
  const float blank = TextWidth(bold, 20, "a a") - TextWidth(bold, 20, "aa");
  const float both = TextWidth(bold, 20, "one") + TextWidth(bold, 20, "two") + 2 * blank;
  using Lines = std::vector<std::string>;
  struct Case {
    const char* text;
    float width;
    Lines lines;
  } cases[] = {
      {"  one  two  ", 1000, {"one two "}},
      {"one two", both, {"one ", "two "}},  // reaching the width ends the line
      {"one two", both + 0.5f, {"one two "}},
      {"extraordinarily one", 10, {"extraordinarily ", "one "}},
      {"one two", 0, {"one ", "two "}},
      {"   ", 100, {}},
      {"", 100, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapText(c.text, c.width), c.lines) << c.text;
}

class TextDrawTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    SetDrawObserver([this](const DrawRecord& d) {
      ++draws_;
      vertices_.assign(d.vertices.begin(), d.vertices.end());
    });
  }
  int draws_ = 0;
  std::vector<Vertex> vertices_;
};

// Inked columns of a frame: the first and one past the last with any red above 64.
std::pair<int, int> InkedColumns(const Readback& r) {
  int first = r.width, last = -1;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      if (r.At(x, y).r > 64) first = std::min(first, x), last = std::max(last, x);
  return {first, last + 1};
}

TEST_F(TextDrawTest, OneDrawPerTextWithThePixelsOfOneFanPerGlyph) {
  const int bold = Index("bold");
  g_fonts.currentColor = {255, 200, 100, 0};  // alpha 0 counts as opaque
  auto batched = Render([&] { DrawString(4, 10, "Hig\xC3\xA9!", bold, 20); });
  EXPECT_EQ(draws_, 1);
  for (const Vertex& v : vertices_) EXPECT_EQ(v.color[3], 1.0f);
  // The same glyphs, one fan each.
  const GlyphPage& page = *GetGlyphPage(bold, 20);
  auto separate = Render([&] {
    Setup2DView();
    glBindTexture(GL_TEXTURE_2D, page.texture);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 200 / 255.0f, 100 / 255.0f, 1);
    float pen = 4, base = 10 + page.ascent, h = kSize;
    for (std::uint32_t c : std::initializer_list<std::uint32_t>{'H', 'i', 'g', 0xE9, '!'}) {
      Glyph g = GetGlyph(page, c);
      glBegin(GL_TRIANGLE_FAN);
      glTexCoord2f(g.s0, g.t1);
      glVertex3f(pen + g.left, h - (base + g.bottom), 0);
      glTexCoord2f(g.s1, g.t1);
      glVertex3f(pen + g.right, h - (base + g.bottom), 0);
      glTexCoord2f(g.s1, g.t0);
      glVertex3f(pen + g.right, h - (base + g.top), 0);
      glTexCoord2f(g.s0, g.t0);
      glVertex3f(pen + g.left, h - (base + g.top), 0);
      glEnd();
      pen += g.advance;
    }
  });
  EXPECT_EQ(draws_, 6);
  ASSERT_EQ(batched.pixels, separate.pixels);
  auto [first, end] = InkedColumns(batched);
  EXPECT_NEAR(first, 4 + GetGlyph(page, 'H').left, 1);
  // The ink of a text written twice is one measured width longer than the ink of the text
  // once: the side bearings cancel out.
  const char* once = "Hi\xC3\xA9!";
  auto single = InkedColumns(Render([&] { DrawString(2, 10, once, bold, 16); }));
  auto twice = InkedColumns(Render([&] { DrawString(2, 10, std::string(once) + once, bold, 16); }));
  EXPECT_GT(single.second - single.first, 10);
  EXPECT_NEAR((twice.second - twice.first) - (single.second - single.first),
              TextWidth(bold, 16, once), 1.5);
}

TEST_F(TextDrawTest, CentringLineFeedsAndTextsThatDrawNothing) {
  const int bold = Index("bold");
  auto firstX = [&] { return vertices_.empty() ? -1.0f : vertices_[0].pos[0]; };
  Render([&] { DrawString(-1, 5, "ab", bold, 16); });
  const float centred = firstX();
  Render([&] { DrawString((kSize - TextWidth(bold, 16, "ab")) * 0.5f, 5, "ab", bold, 16); });
  EXPECT_FLOAT_EQ(centred, firstX());

  Render([&] { DrawString(3, 5, "ab\nab", bold, 16); });
  ASSERT_EQ(vertices_.size(), 4u * 6u);
  for (std::size_t i = 0; i < 12; ++i) {  // the second line lies on the first
    EXPECT_FLOAT_EQ(vertices_[12 + i].pos[0], vertices_[i].pos[0]) << i;
    EXPECT_FLOAT_EQ(vertices_[12 + i].pos[1], vertices_[i].pos[1]) << i;
  }

  draws_ = 0;
  Render([&] {
    DrawString(0, 0, "ab", 99, 16);
    DrawString(0, 0, "ab", bold, 0);
    DrawString(0, 0, "ab", bold, 200);  // no page
    DrawText(Text{"ab", nullptr, 16, {}, 0, 0});
  });
  EXPECT_EQ(draws_, 0);
}

}  // namespace
