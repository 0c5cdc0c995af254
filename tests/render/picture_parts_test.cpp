// Pictures drawn through their visible parts: the same pixels as the whole picture, for
// the pixels of the parts only.
#include "render/picture_parts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "render/drawables.h"
#include "render/texture.h"
#include "support/graphics_fixture.h"

namespace {

using namespace gfx;

// Boxes run from half a texel before a visible texel to a texel and a half past it. Texel (5, 6)
// gives 4.5..6.5 by 5.5..7.5. Boxes of texels 3 apart stay separate, while those 2 apart touch and
// merge. A clamped border box may leave 0..16, but a repeating picture is drawn whole.
TEST(PictureParts, BoxesAroundTheTexelsThatReachTheThreshold) {
  struct Case {
    std::string what;
    std::vector<std::array<int, 3>> texels;  // x, y, alpha on a 16 x 16 picture
    int minAlpha;
    bool wraps;
    std::vector<std::array<float, 4>> parts;  // texels: s0, t0, s1, t1
  };
  const Case cases[] = {
      {"nothing reaches it", {{5, 5, 127}}, 128, false, {}},
      {"a faint texel shows when blended", {{5, 6, 1}}, 1, false, {{4.5f, 5.5f, 6.5f, 7.5f}}},
      {"a faint texel fails the alpha test", {{5, 6, 1}}, 128, false, {}},
      {"two groups three apart",
       {{3, 3, 255}, {6, 3, 9}},
       1,
       false,
       {{2.5f, 2.5f, 4.5f, 4.5f}, {5.5f, 2.5f, 7.5f, 4.5f}}},
      {"two apart merge", {{3, 3, 255}, {5, 3, 255}}, 1, false, {{2.5f, 2.5f, 6.5f, 4.5f}}},
      {"a border texel of a clamped picture",
       {{0, 15, 40}},
       1,
       false,
       {{-0.5f, 14.5f, 1.5f, 16.5f}}},
      {"a border texel of a repeating picture: whole", {{0, 15, 40}}, 1, true, {{0, 0, 16, 16}}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> px(16 * 16 * 4, 0);
    // Only alpha is set; colour channels stay 0.
    for (auto [x, y, a] : c.texels) px[(y * 16 + x) * 4 + 3] = static_cast<std::uint8_t>(a);
    const std::vector<PicturePart> got = FindPictureParts(px, 16, 16, c.minAlpha, c.wraps);
    ASSERT_EQ(got.size(), c.parts.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      // Parts come back as fractions of the picture, so they are scaled by 16 to compare in
      // texels.
      EXPECT_FLOAT_EQ(got[i].s0 * 16, c.parts[i][0]) << c.what;
      EXPECT_FLOAT_EQ(got[i].t0 * 16, c.parts[i][1]) << c.what;
      EXPECT_FLOAT_EQ(got[i].s1 * 16, c.parts[i][2]) << c.what;
      EXPECT_FLOAT_EQ(got[i].t1 * 16, c.parts[i][3]) << c.what;
    }
  }
}

// Bands are 8 rows tall. A texel in a band's last row also shows in the next band, and one in its
// first row also shows in the band before. Column runs with a gap of up to 16 (2 and 18) join; 2
// and 19 stay apart.
TEST(PictureParts, BandsHoldTheRunsOfColumnsThatCanShowNearTheirRows) {
  struct Case {
    std::string what;
    std::vector<std::array<int, 3>> texels;  // x, y, alpha on a 40 x 16 picture (bands of 8 rows)
    std::vector<std::array<int, 4>> bands;   // row0, row1, first, last of each run
  };
  const Case cases[] = {
      {"all transparent", {{5, 3, 0}}, {}},
      {"inside the first band", {{5, 3, 1}}, {{0, 8, 5, 5}}},
      {"the last row of a band is read from the next", {{5, 7, 9}}, {{0, 8, 5, 5}, {8, 16, 5, 5}}},
      {"the first row of a band is read from the one before",
       {{6, 8, 9}},
       {{0, 8, 6, 6}, {8, 16, 6, 6}}},
      {"two rows into a band: its own only", {{6, 10, 9}}, {{8, 16, 6, 6}}},
      {"runs 16 apart join", {{2, 12, 50}, {18, 12, 50}}, {{8, 16, 2, 18}}},
      {"runs 17 apart stay apart", {{2, 12, 50}, {19, 12, 50}}, {{8, 16, 2, 2}, {8, 16, 19, 19}}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> px(40 * 16 * 4, 0);
    for (auto [x, y, a] : c.texels) px[(y * 40 + x) * 4 + 3] = static_cast<std::uint8_t>(a);
    std::vector<std::array<int, 4>> got;
    // A threshold of 1, so alpha 0 is the only invisible value.
    for (const PictureBand& b : FindPictureBands(px, 40, 16, 1)) {
      for (const auto& run : b.columns) got.push_back({b.row0, b.row1, run[0], run[1]});
    }
    EXPECT_EQ(got, c.bands) << c.what;
  }
}

// The columns of the outline at row v (texels from the top), between the edges around it.
std::array<double, 2> OutlineAt(const std::vector<OutlineEdge>& edges, int w, int h, double v) {
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const double t0 = edges[i].t * h, t1 = edges[i + 1].t * h;
    if (v < t0 || v > t1) continue;
    const double f = t1 > t0 ? (v - t0) / (t1 - t0) : 0;
    return {(edges[i].s0 + f * (edges[i + 1].s0 - edges[i].s0)) * w,
            (edges[i].s1 + f * (edges[i + 1].s1 - edges[i].s1)) * w};
  }
  return {1, 0};  // outside the outline's rows: nothing
}

// The outline is bands + 1 edges, each a row t with columns s0..s1, all as fractions of the
// picture. The test checks its area against a bound and checks that it covers every sample
// position that reads a visible texel.
TEST(PictureParts, OutlineHoldsEveryPointWhoseSampleReadsAVisibleTexel) {
  struct Case {
    std::string what;
    int bands;
    std::vector<std::array<int, 4>> boxes;  // x0, y0, x1, y1 inclusive, alpha 200, on 24 x 40
    double maxArea;                         // of the outline, over the picture's
  };
  const Case cases[] = {
      {"one texel", 2, {{7, 9, 7, 9}}, 0.02},
      {"a crown narrowing to its top over a trunk",
       3,
       {{11, 2, 12, 5}, {8, 6, 15, 14}, {5, 15, 18, 24}, {2, 25, 21, 33}, {11, 34, 12, 39}},
       0.9},
      {"two groups with empty bands between", 8, {{0, 0, 3, 2}, {20, 37, 23, 39}}, 0.5},
      {"the whole picture", 1, {{0, 0, 23, 39}}, 1.0},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> px(24 * 40 * 4, 0);
    for (auto [x0, y0, x1, y1] : c.boxes) {
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) px[(y * 24 + x) * 4 + 3] = 200;
    }
    const std::vector<OutlineEdge> edges = FindPictureOutline(px, 24, 40, 1, c.bands);
    ASSERT_EQ(edges.size(), static_cast<std::size_t>(c.bands + 1)) << c.what;
    double area = 0;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
      // Trapezoid area between consecutive edges, as a fraction of the whole picture.
      area += (edges[i + 1].t - edges[i].t) *
              (edges[i].s1 - edges[i].s0 + edges[i + 1].s1 - edges[i + 1].s0) / 2;
      EXPECT_LE(edges[i].t, edges[i + 1].t) << c.what;
    }
    EXPECT_LE(area, c.maxArea) << c.what;
    // Texel (x, y) is read by samples in [x - 0.5, x + 1.5) x [y - 0.5, y + 1.5), clamped.
    for (auto [x0, y0, x1, y1] : c.boxes) {
      // Steps a quarter row through every row whose samples read the box.
      for (double v = std::max(y0 - 0.5, 0.0); v <= std::min(y1 + 1.5, 40.0); v += 0.25) {
        const auto [s0, s1] = OutlineAt(edges, 24, 40, v);
        EXPECT_LE(s0, std::max(x0 - 0.5, 0.0)) << c.what << " at row " << v;
        EXPECT_GE(s1, std::min(x1 + 1.5, 24.0)) << c.what << " at row " << v;
      }
    }
  }
  // A fully transparent picture yields no edges, and one of size 0 x 0 yields the two edges of the
  // unit square.
  EXPECT_TRUE(FindPictureOutline(std::vector<std::uint8_t>(24 * 40 * 4, 0), 24, 40, 1, 2).empty())
      << "a transparent picture has nothing to draw";
  const std::vector<OutlineEdge> whole = FindPictureOutline({}, 0, 0, 1, 2);
  ASSERT_EQ(whole.size(), 2u) << "a picture without pixels is drawn whole";
  EXPECT_EQ(whole[1].t - whole[0].t, 1.0f);
  EXPECT_EQ(whole[0].s1 - whole[0].s0, 1.0f);
}

// Pushes the menu-screen render mode for each test and pops it in TearDown. The observer adds, per
// draw, the scissor box area when scissoring is on and the whole window otherwise.
class PicturePartsDraw : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    PushRenderMode(RenderMode::MenuScreen);
    SetDrawObserver([this](const DrawRecord&) {
      const auto& s = g_graphics;
      drawnArea_ += s.scissorTest ? s.scissorBox[2] * s.scissorBox[3] : kSize * kSize;
    });
  }
  void TearDown() override {
    PopRenderMode();
    GraphicsTest::TearDown();
  }
  // A backdrop every pixel of which differs, so that any pixel the picture changes shows.
  static void Backdrop() {
    // 8-pixel bands whose red is y*3 and blue 255 - y*2, so the bands differ in colour.
    for (int y = 0; y < kSize; y += 8) {
      RectangleShape band;
      band.y = static_cast<float>(y);
      band.width = kSize;
      band.height = 8;
      band.fill = {static_cast<std::uint8_t>(y * 3), 90, static_cast<std::uint8_t>(255 - y * 2),
                   255};
      DrawRectangle(band);
    }
  }
  long drawnArea_ = 0;
};

// A 40 x 30 picture, transparent but for a soft blob and a thin streak of faint texels.
CTexture& TestPicture(CTexture& t) {
  t.width = 40;
  t.height = 30;
  t.pixels.assign(40 * 30 * 4, 0);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      std::uint8_t* p = &t.pixels[(y * 40 + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 6), p[1] = 200, p[2] = static_cast<std::uint8_t>(y * 8);
      const int dx = x - 9, dy = y - 8;
      if (dx * dx + dy * dy < 30) p[3] = static_cast<std::uint8_t>(255 - 8 * (dx * dx + dy * dy));
      if (y == 24 && x >= 20 && x < 37) p[3] = 3;
    }
  }
  t.id = CreateTexture(t.width, t.height, t.pixels.data(), false);
  return t;
}

TEST_F(PicturePartsDraw, SamePixelsAsTheWholePictureForAFractionOfItsArea) {
  CTexture picture;
  ASSERT_NE(TestPicture(picture).id, 0u);
  // The picture is expected to split into 4 visible bands.
  ASSERT_EQ(VisibleBands(picture).size(), 4u);
  struct Case {
    std::string what;
    int x, y;
    float scale;
    std::array<int, 4> clip;  // window pixels from the top-left; a negative width for none
  };
  const Case cases[] = {
      {"natural size", 3, 5, 1.0f, {0, 0, -1, 0}},
      {"halved", 10, 20, 0.5f, {0, 0, -1, 0}},
      {"scaled up by an odd factor", -1, 2, 1.37f, {0, 0, -1, 0}},
      {"doubled past the window's edge", 20, 30, 2.0f, {0, 0, -1, 0}},
      {"inside a clip rectangle across the blob", 3, 5, 1.0f, {0, 0, 12, 64}},
  };
  for (const Case& c : cases) {
    // Renders the same scene with the whole picture or with its parts. drawnArea_ is zeroed after
    // the backdrop, so only the picture's draws are counted.
    auto draw = [&](bool parts) {
      return Render([&] {
        Backdrop();
        if (c.clip[2] >= 0) SetClipRect(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        drawnArea_ = 0;
        parts ? DrawTextureParts(&picture, c.x, c.y, c.scale)
              : DrawTexture(&picture, c.x, c.y, c.scale);
        ClearClipRect();
      });
    };
    const Readback whole = draw(false);
    const long wholeArea = drawnArea_;
    const Readback parts = draw(true);
    EXPECT_EQ(parts.pixels, whole.pixels) << c.what;
    // Parts must cover under half the area the whole picture did.
    EXPECT_LT(drawnArea_ * 2, wholeArea) << c.what << ": the parts cover under half the window";
    // ClearClipRect ran before the frame ended, so scissoring left on here would come from the
    // parts drawing.
    EXPECT_FALSE(g_graphics.scissorTest) << c.what << ": the clip in force before is restored";
  }
  // The picture really shows: the blob's centre differs from the backdrop.
  const Readback shown = Render([&] { DrawTextureParts(&picture, 3, 5, 1.0f); });
  // Texel (9, 8) drawn at (3, 5) lands on window pixel (12, 13), and its green is 200.
  EXPECT_GT(shown.At(12, 13).g, 150);
}

TEST_F(PicturePartsDraw, MenuCornerKeepsItsPixelsAndDrawsUnderHalfItsArea) {
  g_settings.textures_dir = GLISSADE_DATA_DIR "/textures";
  ASSERT_TRUE(LoadTextureList());
  const CTexture* corner = GetCommonTexture(19);
  ASSERT_TRUE(corner != nullptr && corner->id != 0);
  // Drawn at a third of its size it fits the window.
  const float scale = 1.0f / 3;
  // The comma operator draws the backdrop first and then the picture.
  const Readback whole = Render([&] { Backdrop(), DrawTexture(corner, 0, 0, scale); });
  const Readback parts = Render([&] {
    Backdrop();
    drawnArea_ = 0;
    DrawTextureParts(corner, 0, 0, scale);
  });
  EXPECT_EQ(parts.pixels, whole.pixels);
  // The parts drawing must cover some area, not skip the picture.
  EXPECT_GT(drawnArea_, 0);
  EXPECT_LT(drawnArea_, 0.5 * kSize * kSize) << "a menu corner is mostly transparent";
}

}  // namespace
