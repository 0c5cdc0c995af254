// The HUD drawn for real at 1280 x 720 with the shipped textures and fonts: where each
// element lands (from the draws and from the pixels), its colours, and the elements that
// drop out when their picture or their input is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "data/message_log.h"
#include "data/settings.h"
#include "gui/hud.h"
#include "race/racer_body.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/render_mode.h"
#include "render/texture.h"
#include "support/gl_context.h"
#include "support/logged.h"
#include "support/pixels.h"
#include "support/temp_dir.h"

namespace {

using namespace gfx;

const std::string kData = GLISSADE_DATA_DIR;
constexpr int kW = 1280, kH = 720;
constexpr Rgba kClear{38, 89, 64, 255};

// A rectangle in window pixels from the top-left corner.
struct Box {
  double x0, y0, x1, y1;
};

// One draw as it lands in the window.
struct Drawn {
  GLuint texture;  // 0 = untextured
  Box box;
  std::array<float, 4> colour;  // of the first vertex
  std::size_t vertices;
  bool finite;
};

Drawn Measure(const DrawRecord& d) {
  // A draw with texturing off keeps the bound texture in its record but shows none.
  GLuint texture = d.constants.uFlags[2] > 0.5f ? d.texture : 0;
  Drawn out{texture, {1e9, 1e9, -1e9, -1e9}, {}, d.vertices.size(), true};
  if (!d.vertices.empty()) {
    std::copy(d.vertices[0].color, d.vertices[0].color + 4, out.colour.begin());
  }
  const float* m = d.constants.uMVP;
  for (const Vertex& v : d.vertices) {
    double p[4];
    for (int i = 0; i < 4; ++i) {
      p[i] = m[i] * v.pos[0] + m[4 + i] * v.pos[1] + m[8 + i] * v.pos[2] + m[12 + i];
    }
    // In the pixels of the window size the HUD was laid out for.
    const double w = g_screen.width, h = g_screen.height;
    double x = (p[0] / p[3] + 1) * 0.5 * w, y = h - (p[1] / p[3] + 1) * 0.5 * h;
    out.finite = out.finite && std::isfinite(x) && std::isfinite(y);
    out.box = {std::min(out.box.x0, x), std::min(out.box.y0, y), std::max(out.box.x1, x),
               std::max(out.box.y1, y)};
  }
  return out;
}

::testing::AssertionResult SameBox(const Box& got, const Box& want) {
  const double tolerance = 0.01;
  if (std::abs(got.x0 - want.x0) < tolerance && std::abs(got.y0 - want.y0) < tolerance &&
      std::abs(got.x1 - want.x1) < tolerance && std::abs(got.y1 - want.y1) < tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "drawn at (" << got.x0 << ", " << got.y0 << ")-(" << got.x1 << ", " << got.y1
         << "), expected (" << want.x0 << ", " << want.y0 << ")-(" << want.x1 << ", " << want.y1
         << ")";
}

// The glyph cells DrawNumStr covers for a text of `count` characters.
std::vector<Box> DigitCells(int x, int y, float size, int count) {
  int advance = static_cast<int>(size * 22), height = static_cast<int>(size * 32);
  std::vector<Box> cells;
  for (int i = 0; i < count; ++i) {
    double left = x + advance * i;
    cells.push_back({left, double(y), left + advance * 0.9f, double(y + height)});
  }
  return cells;
}

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl_.emplace(kW, kH);
    g_graphics = GraphicsState{};
    ASSERT_TRUE(InitGraphics());
    g_screen = {kW, kH, 1};
    InvalidateRenderMode();
    g_settings.textures_dir = kData + "/textures";
    g_settings.fonts_dir = kData + "/fonts";
    ASSERT_TRUE(LoadTextureList()) << "build the glissade-data target first";
    g_settings.hud_visible = true;
    g_settings.fps_display = false;
    g_settings.use_papercut_font = 1;
    ClearMessageLog();
    SetDrawObserver([this](const DrawRecord& d) { drawn_.push_back(Measure(d)); });

    // Practice, 61.456 s, 7 herring, 45.9 km/h straight down the course, half way, half a
    // jump charged; wind 75 from direction 90.
    body_.velocity = {0, 0, -45.9 / 3.6};
    body_.position = {0, 0, -450};
    body_.jumpAmount = 0.5;
    view_.body = &body_;
    view_.raceTime = 61.456f;
    view_.herring = 7;
    view_.playLength = 900;
    view_.windLevel = 1;
    view_.windSpeed = 75;
    view_.windDirection = 90;
  }
  void TearDown() override {
    SetDrawObserver(nullptr);
    FreeFonts();
    ShutdownGraphics();
    gl_.reset();
  }

  // Draws one frame over the clear colour and reads it back.
  template <typename F>
  Readback Frame(F&& draw) {
    drawn_.clear();
    BeginFrame({kW, kH});
    glClearColor(kClear.r / 255.0f, kClear.g / 255.0f, kClear.b / 255.0f, 1);
    Clear();
    draw();
    EndFrame();
    return Readback(kW, kH);
  }
  Readback DrawHudFrame() {
    return Frame([this] { DrawHud(view_, state_, 1.0f / 60); });
  }

  GLuint Common(int id) const { return GetCommonTexture(id)->id; }
  std::vector<Drawn> DrawnWith(GLuint texture) const {
    std::vector<Drawn> out;
    for (const auto& d : drawn_) {
      if (d.texture == texture) out.push_back(d);
    }
    return out;
  }
  // Draws of text pages: neither a common texture nor untextured.
  std::vector<Drawn> TextDraws() const {
    std::vector<Drawn> out;
    for (const auto& d : drawn_) {
      bool common = false;
      for (int id = 0; id < static_cast<int>(CommonTextureCount()); ++id) {
        common |= GetCommonTexture(id) != nullptr && GetCommonTexture(id)->id == d.texture;
      }
      if (!common && d.texture != 0) out.push_back(d);
    }
    return out;
  }

  std::optional<GlTestContext> gl_;
  RacerBody body_;
  HudView view_;
  HudState state_;
  std::vector<Drawn> drawn_;
};

bool IsClear(const Rgba& p) {
  return std::abs(p.r - kClear.r) <= 2 && std::abs(p.g - kClear.g) <= 2 &&
         std::abs(p.b - kClear.b) <= 2;
}

// Ink (anything but the clear colour) inside the box, and none in the 3-pixel band just
// outside it (within the window).
void ExpectInkOnlyWithin(const Readback& frame, const Box& box, const char* name) {
  int x0 = static_cast<int>(std::floor(box.x0)), y0 = static_cast<int>(std::floor(box.y0));
  int x1 = static_cast<int>(std::ceil(box.x1)), y1 = static_cast<int>(std::ceil(box.y1));
  int inside = 0, outside = 0;
  for (int y = std::max(0, y0 - 3); y < std::min(kH, y1 + 3); ++y) {
    for (int x = std::max(0, x0 - 3); x < std::min(kW, x1 + 3); ++x) {
      bool ink = !IsClear(frame.At(x, y));
      bool within = x >= x0 && x < x1 && y >= y0 && y < y1;
      (within ? inside : outside) += ink;
    }
  }
  EXPECT_GT(inside, 40) << name << ": nothing drawn in its place";
  EXPECT_EQ(outside, 0) << name << ": drawn outside its place";
}

TEST_F(HudTest, DigitModeElementsStandInTheirPlaces) {
  g_settings.fps_display = true;
  for (int i = 0; i < 49; ++i) DrawHudFrame();
  Readback frame = DrawHudFrame();

  struct Picture {
    int texture;
    Box box;
  } pictures[] = {
      {32, {10, 10, 50, 50}},       {7, {1221, 12, 1269, 60}}, {26, {1232, 440, 1264, 568}},
      {25, {1232, 504, 1264, 568}}, {12, {5, 603, 117, 715}},  {35, {53, 651, 69, 667}},
      {8, {1152, 592, 1280, 720}},
  };
  for (const auto& p : pictures) {
    auto draws = DrawnWith(Common(p.texture));
    ASSERT_EQ(draws.size(), 1u) << "texture " << p.texture;
    EXPECT_TRUE(SameBox(draws[0].box, p.box)) << "texture " << p.texture;
  }
  // The energy bar splits at raw height 103 x 0.5 + 3 = 54.5.
  auto energy = DrawnWith(Common(9));
  ASSERT_EQ(energy.size(), 2u);
  EXPECT_TRUE(SameBox(energy[0].box, {1152, 592, 1280, 665.5}));
  EXPECT_TRUE(SameBox(energy[1].box, {1152, 665.5, 1280, 720}));

  // Digits: "01:01" "46", herring "007", speed "045", frame rate "60", wind "075".
  std::vector<Box> cells;
  for (auto part :
       {DigitCells(50, 12, 1, 5), DigitCells(170, 12, 0.7f, 2), DigitCells(1150, 12, 1, 3),
        DigitCells(1180, 640, 1, 3), DigitCells(610, 10, 1, 2), DigitCells(120, 675, 1, 3)}) {
    cells.insert(cells.end(), part.begin(), part.end());
  }
  auto digits = DrawnWith(Common(27));
  ASSERT_EQ(digits.size(), cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_TRUE(SameBox(digits[i].box, cells[i])) << "glyph " << i;
  }

  // Wind from 90 degrees points right; travelling straight down the course points up.
  auto plain = DrawnWith(0);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_TRUE(SameBox(plain[0].box, {61, 654, 106, 664}));
  EXPECT_TRUE(SameBox(plain[1].box, {59, 609, 63, 659}));

  struct Group {
    const char* name;
    Box box;
  } groups[] = {
      {"time", {10, 10, 199, 50}},        {"herring", {1150, 12, 1269, 60}},
      {"frame rate", {610, 10, 652, 42}}, {"progress", {1232, 440, 1264, 568}},
      {"gauge", {1152, 592, 1280, 720}},  {"wind", {5, 603, 184, 715}},
  };
  for (const auto& g : groups) ExpectInkOnlyWithin(frame, g.box, g.name);

  // Single pixels: the opaque arrows over the dial, and the energy fill (half-transparent
  // blue over the clear colour) ending at raw height 54.5, with nothing drawn above it.
  struct Probe {
    const char* name;
    int x, y;
    Rgba colour;
  } probes[] = {
      {"wind arrow", 90, 659, {128, 0, 128, 255}},
      {"line of travel", 61, 630, {0, 128, 0, 255}},
      {"energy fill", 1270, 700, {88, 120, 160, 255}},
      {"energy fill top", 1270, 666, {88, 120, 160, 255}},
      {"above the fill", 1270, 664, kClear},
  };
  for (const auto& p : probes) {
    Rgba got = frame.At(p.x, p.y);
    EXPECT_NEAR(got.r, p.colour.r, 3) << p.name;
    EXPECT_NEAR(got.g, p.colour.g, 3) << p.name;
    EXPECT_NEAR(got.b, p.colour.b, 3) << p.name;
  }
}

TEST_F(HudTest, FontModeTextsStandInTheirPlacesAndColours) {
  ASSERT_TRUE(LoadFonts());
  g_settings.use_papercut_font = 2;
  g_settings.fps_display = true;
  for (int i = 0; i < 49; ++i) DrawHudFrame();
  Readback frame = DrawHudFrame();

  EXPECT_TRUE(DrawnWith(Common(27)).empty()) << "no digit glyphs in font mode";
  // In drawing order: hundredths, main time, herring, speed, frame rate, wind speed. Each
  // text starts near its position (glyphs carry their own small bearings).
  struct Text {
    const char* name;
    double x, y;
    Color4 colour;
  } texts[] = {
      {"hundredths", 138, 3, {255, 204, 0, 255}},  {"time", 53, 3, {255, 204, 0, 255}},
      {"herring", 1155, 3, {255, 204, 0, 255}},    {"speed", 1185, 633, {204, 153, 0, 255}},
      {"frame rate", -1, 3, {255, 255, 255, 255}}, {"wind", 120, 670, {204, 153, 0, 255}},
  };
  auto draws = TextDraws();
  ASSERT_EQ(draws.size(), std::size(texts));
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const auto& t = texts[i];
    const Box& b = draws[i].box;
    if (t.x < 0) {
      EXPECT_NEAR((b.x0 + b.x1) / 2, kW / 2.0, 3) << t.name << " is centred";
    } else {
      EXPECT_GE(b.x0, t.x - 3) << t.name;
      EXPECT_LE(b.x0, t.x + 10) << t.name;
    }
    EXPECT_GE(b.y0, t.y) << t.name;
    EXPECT_LE(b.y1, t.y + 50) << t.name;
    std::array<float, 4> want{t.colour.r / 255.0f, t.colour.g / 255.0f, t.colour.b / 255.0f, 1.0f};
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(draws[i].colour[c], want[c], 1e-6) << t.name;
  }
  ExpectInkOnlyWithin(frame, draws[4].box, "frame rate");

  // Below 35 frames per second the rate turns red.
  for (int i = 0; i < 50; ++i) Frame([this] { DrawHud(view_, state_, 1.0f / 30); });
  auto slow = TextDraws();
  ASSERT_EQ(slow.size(), std::size(texts));
  EXPECT_EQ(slow[4].colour, (std::array<float, 4>{1, 0, 0, 1}));
}

// Every picture, glyph and arrow of the HUD, the frame rate and the time against the ghost
// included, lies inside the window at every size the game supports, in both number modes.
// (The gauge pictures hold their dial clear of their own edges: see the shipped data test.)
TEST_F(HudTest, EveryElementStaysInsideTheWindowAtEverySize) {
  ASSERT_TRUE(LoadFonts());
  g_settings.fps_display = true;
  view_.ghostSplitShown = true;
  view_.ghostSplit = -1.25;
  const struct {
    int width, height;
  } sizes[] = {{800, 600}, {1024, 768}, {1280, 800}, {1920, 1080}, {2560, 1440}};
  for (int mode : {1, 2}) {
    g_settings.use_papercut_font = mode;
    for (const auto& size : sizes) {
      g_screen = {size.width, size.height, 1};
      for (int i = 0; i < 50; ++i) DrawHudFrame();
      ASSERT_GE(drawn_.size(), 15u);
      EXPECT_EQ(TextDraws().size(), mode == 2 ? 7u : 1u) << "the frame rate is not shown";
      for (const auto& d : drawn_) {
        EXPECT_TRUE(d.box.x0 >= -0.01 && d.box.y0 >= -0.01 && d.box.x1 <= size.width + 0.01 &&
                    d.box.y1 <= size.height + 0.01)
            << "mode " << mode << " at " << size.width << " x " << size.height << ": drawn at ("
            << d.box.x0 << ", " << d.box.y0 << ")-(" << d.box.x1 << ", " << d.box.y1 << ")";
      }
    }
  }
  g_screen = {kW, kH, 1};
}

TEST_F(HudTest, FontModeBakesItsTwoSizesAhead) {
  ASSERT_TRUE(LoadFonts());
  const auto& pages = g_fonts.fonts[FindFont("pc20")]->pages;
  PrebakeHudFonts();
  EXPECT_TRUE(pages.empty()) << "digit mode needs no font pages";
  g_settings.use_papercut_font = 2;
  PrebakeHudFonts();
  EXPECT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages.count(30) && pages.count(42));
}

TEST_F(HudTest, ValuesReachTheScreenInTheirColours) {
  static const RaceRequirements cup{{5, 10, 15}, {60, 50, 40}};
  view_.gameType = 1;
  view_.requirements = &cup;
  view_.raceTime = 45;  // 5 s left for silver
  view_.herring = 12;   // 3 more for gold
  view_.windSpeed = 25;
  DrawHudFrame();
  auto digits = DrawnWith(Common(27));
  ASSERT_EQ(digits.size(), 5u + 2 + 3 + 3 + 3);
  auto expectColour = [](const Drawn& d, std::array<float, 4> want, const char* name) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(d.colour[i], want[i], 1e-6) << name;
  };
  expectColour(digits[0], {192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1}, "time in silver");
  expectColour(digits[7], {1, 215 / 255.0f, 0, 1}, "herring in gold");
  expectColour(digits[10], {1, 1, 1, 1}, "speed in white");
  auto plain = DrawnWith(0);
  ASSERT_EQ(plain.size(), 2u);
  expectColour(plain[0], {0, 0, 1, 0.5f}, "wind arrow at speed 25");
  expectColour(plain[1], {0, 0.5f, 0, 1}, "line of travel");

  // The lit speed sector is the fan for 45.9 km/h; the full dial under it is transparent.
  auto sectors = DrawnWith(Common(10));
  ASSERT_EQ(sectors.size(), 2u);
  EXPECT_EQ(sectors[0].colour[3], 0);
  std::size_t fan = GaugeSectorFan(GaugeFraction(45.9)).size();
  EXPECT_EQ(sectors[1].vertices, 3 * (fan - 2));
}

TEST_F(HudTest, FrameRateAppearsOnlyAfter50FramesOfDisplay) {
  g_settings.fps_display = true;
  auto rateGlyphs = [this] {
    int n = 0;
    for (const auto& d : DrawnWith(Common(27))) n += std::abs(d.box.y0 - 10) < 0.01;
    return n;
  };
  for (int i = 0; i < 49; ++i) {
    DrawHudFrame();
    ASSERT_EQ(rateGlyphs(), 0) << "frame " << i + 1;
  }
  DrawHudFrame();
  EXPECT_EQ(rateGlyphs(), 2);  // "60"

  g_settings.fps_display = false;
  DrawHudFrame();
  EXPECT_EQ(rateGlyphs(), 0);
  g_settings.fps_display = true;
  DrawHudFrame();
  EXPECT_EQ(rateGlyphs(), 0) << "switched on again: counting starts afresh";

  // A hidden HUD draws nothing and does not count frames.
  g_settings.hud_visible = false;
  for (int i = 0; i < 60; ++i) DrawHudFrame();
  EXPECT_TRUE(drawn_.empty());
  g_settings.hud_visible = true;
  DrawHudFrame();
  EXPECT_EQ(rateGlyphs(), 0);
}

TEST_F(HudTest, HudSetsUpItsOwnViewAfterThe3DScene) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, double(kW) / kH, 0.1, 105);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(3, 4, 5, 0, 0, -10, 0, 1, 0);
  PushRenderMode(CourseTerrain);
  DrawHudFrame();
  PopRenderMode();
  auto icon = DrawnWith(Common(32));
  ASSERT_EQ(icon.size(), 1u);
  EXPECT_TRUE(SameBox(icon[0].box, {10, 10, 50, 50}));
  auto gauge = DrawnWith(Common(8));
  ASSERT_EQ(gauge.size(), 1u);
  EXPECT_TRUE(SameBox(gauge[0].box, {1152, 592, 1280, 720}));
}

TEST_F(HudTest, CourseWithoutLengthDrawsNoProgressAndNoNaN) {
  for (double length : {0.0, -10.0}) {
    view_.playLength = length;
    DrawHudFrame();
    EXPECT_TRUE(DrawnWith(Common(25)).empty()) << "length " << length;
    EXPECT_EQ(DrawnWith(Common(26)).size(), 1u) << "the frame stays";
    for (const auto& d : drawn_) EXPECT_TRUE(d.finite);
  }
  view_.playLength = 900;
  body_.position.z = -2000;  // past the finish line
  DrawHudFrame();
  auto bar = DrawnWith(Common(25));
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_TRUE(SameBox(bar[0].box, {1232, 440, 1264, 568}));
}

// The shipped list without some entries, the pictures taken from the data folder.
void WriteListWithout(const TempDir& dir, std::initializer_list<int> missing) {
  std::ifstream in(kData + "/textures/textures.lst");
  std::string list, line;
  while (std::getline(in, line)) {
    bool drop = false;
    for (int id : missing) drop |= line.rfind("*[id]" + std::to_string(id) + "[", 0) == 0;
    if (!drop) list += line + "\n";
  }
  dir.Write("textures.lst", list);
  for (const auto& entry : std::filesystem::directory_iterator(kData + "/textures")) {
    if (entry.path().extension() == ".png") {
      std::filesystem::create_symlink(entry.path(), dir.File(entry.path().filename().string()));
    }
  }
  g_settings.textures_dir = dir.Path();
  ASSERT_TRUE(LoadTextureList());
}

TEST_F(HudTest, MissingPicturesSkipTheirElements) {
  struct Case {
    int missing;
    std::vector<int> gone;  // common textures no longer drawn
    std::size_t untextured, digitGlyphs;
  } cases[] = {
      {8, {8, 9, 10}, 2, 16},  // the gauge needs all three
      {9, {8, 9, 10}, 2, 16}, {10, {8, 9, 10}, 2, 16},
      {12, {12, 35}, 0, 16},  // no dial: no arrows either, the wind speed stays
      {25, {25}, 2, 16},      {7, {7}, 2, 16},
      {27, {}, 2, 0},  // no digits, and no report on every frame
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteListWithout(dir, {c.missing});
    ClearMessageLog();
    DrawHudFrame();
    for (int id : c.gone) {
      const CTexture* t = GetCommonTexture(id);
      if (t != nullptr) {
        EXPECT_TRUE(DrawnWith(t->id).empty()) << "without " << c.missing;
      }
    }
    EXPECT_EQ(DrawnWith(0).size(), c.untextured) << "without " << c.missing;
    std::size_t glyphs = 0;
    if (const CTexture* digits = GetCommonTexture(27)) glyphs = DrawnWith(digits->id).size();
    EXPECT_EQ(glyphs, c.digitGlyphs) << "without " << c.missing;
    EXPECT_FALSE(Logged("DrawNumStr: missing texture")) << "without " << c.missing;
    for (int id : {7, 12, 25, 26, 32, 35}) {
      bool expectGone = std::find(c.gone.begin(), c.gone.end(), id) != c.gone.end();
      if (!expectGone) {
        EXPECT_EQ(DrawnWith(Common(id)).size(), 1u) << id << " without " << c.missing;
      }
    }
  }
}

}  // namespace
