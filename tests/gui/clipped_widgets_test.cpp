// Widgets whose text can be longer than their frame, drawn for real with the shipped font:
// the text ends at the frame and nothing of it lands beside the widget.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "data/settings.h"
#include "gui/menu_style.h"
#include "gui/text_field.h"
#include "gui/widgets.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/render_mode.h"
#include "support/gl_context.h"
#include "support/pixels.h"

namespace {

using namespace gfx;

const std::string kData = GLISSADE_DATA_DIR;
constexpr int kW = 400, kH = 120;
constexpr Rgba kClear{38, 89, 64, 255};
// Every widget below stands at (20, 30), 200 x 50.
constexpr int kX = 20, kY = 30, kWidth = 200, kHeight = 50;

class ClippedWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl_.emplace(kW, kH);
    g_graphics = GraphicsState{};
    ASSERT_TRUE(InitGraphics());
    g_screen = {kW, kH, 1};
    InvalidateRenderMode();
    g_settings.fonts_dir = kData + "/fonts";
    ASSERT_TRUE(LoadFonts()) << "build the glissade-data target first";
    g_fonts.fontScaleFactor = 1.0f;
  }
  void TearDown() override {
    FreeFonts();
    ShutdownGraphics();
    gl_.reset();
  }
  Readback Frame(const std::function<void()>& draw) {
    BeginFrame({kW, kH});
    PushRenderMode(RenderMode::MenuScreen);
    glClearColor(kClear.r / 255.0f, kClear.g / 255.0f, kClear.b / 255.0f, 1);
    Clear();
    draw();
    PopRenderMode();
    EndFrame();
    return Readback(kW, kH);
  }
  std::optional<GlTestContext> gl_;
};

bool IsClear(const Rgba& p) {
  return std::abs(p.r - kClear.r) <= 2 && std::abs(p.g - kClear.g) <= 2 &&
         std::abs(p.b - kClear.b) <= 2;
}

// Pixels other than the clear colour to the right of the widget, on its rows.
int InkRightOfWidget(const Readback& frame) {
  int ink = 0;
  for (int y = kY; y < kY + kHeight; ++y) {
    for (int x = kX + kWidth + 1; x < kW; ++x) ink += !IsClear(frame.At(x, y));
  }
  return ink;
}

TEST_F(ClippedWidgetsTest, LongTextsEndAtTheirFrames) {
  // A name far wider than the frame, as a players file may hold one.
  const std::string longText = "Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww";
  const struct {
    const char* name;
    std::function<void(const std::string&)> draw;
  } cases[] = {
      {"text field", [](const std::string& s) { TTextField(kX, kY, kWidth, kHeight, s).Draw(); }},
      {"framed text",
       [](const std::string& s) { TFramedText(kX, kY, kWidth, kHeight, s, 24, false).Draw(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Readback shortFrame = Frame([&] { c.draw("Wm"); });
    Readback longFrame = Frame([&] { c.draw(longText); });
    EXPECT_EQ(InkRightOfWidget(longFrame), 0) << "the text runs past the frame";
    // The frame and its start of text are there in both.
    int inkInside = 0;
    for (int x = kX + 20; x < kX + 60; ++x) inkInside += !IsClear(longFrame.At(x, kY + 20));
    EXPECT_GT(inkInside, 0);
    EXPECT_FALSE(IsClear(shortFrame.At(kX + 4, kY + 4)));
    EXPECT_FALSE(IsClear(longFrame.At(kX + 4, kY + 4)));
  }
}

// Whole UTF-8 characters only: every lead byte followed by as many continuation bytes as
// it announces.
bool WholeUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// A path too wide for its room keeps its start and its file name, and gives up whole
// characters from its middle until it fits.
TEST_F(ClippedWidgetsTest, ATooWideTextGivesUpItsMiddle) {
  const struct {
    std::string text;
    int width;
    const char *head, *tail;  // what must stay at both ends
  } cases[] = {
      {"/home/ann/options.txt", 390, "/home/ann/options.txt", ""},
      {"/home/alexandra-marie/.local/share/glissade/replays/default-birch_meadow-1.rpl", 200,
       "/home", "1.rpl"},
      {"/home/jörg/Überraschungsfahrt/äöüßÄÖÜ/äöüßÄÖÜ/äöüßÄÖÜ/Größenwahn-Überholung.rpl", 180,
       "/home", ".rpl"},
  };
  for (const auto& c : cases) {
    const std::string fitted = FitByCuttingMiddle(c.text, 16, c.width);
    EXPECT_LE(LineWidth(fitted, 16), c.width) << fitted;
    EXPECT_TRUE(WholeUtf8(fitted)) << fitted;
    EXPECT_EQ(fitted.rfind(c.head, 0), 0u) << fitted;
    EXPECT_TRUE(fitted.ends_with(c.tail)) << fitted;
    if (LineWidth(c.text, 16) <= c.width) {
      EXPECT_EQ(fitted, c.text);
    } else {
      EXPECT_NE(fitted.find("..."), std::string::npos) << fitted;
      EXPECT_GT(LineWidth(fitted, 16), c.width * 3 / 4) << fitted << ": cut more than needed";
    }
  }
}

}  // namespace
