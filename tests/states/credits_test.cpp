// The credits list: offsets add up, a line of size too small to draw is left out, and the
// shipped list names the project, its libraries and fonts.
#include <gtest/gtest.h>

#include "data/message_log.h"
#include "data/settings.h"
#include "render/font.h"
#include "states/credits_screen.h"
#include "support/logged.h"
#include "support/temp_dir.h"

namespace {

class CreditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_screen = CScreen{1280, 720, 1.0f};
    g_fonts.fontScaleFactor = 1.0f;
    g_settings.data_dir = dir.Path();
  }
  TempDir dir;
};

TEST_F(CreditsTest, OffsetsAddUpAndTinyLinesAreNotDrawn) {
  dir.Write("credits.lst",
            "*[text]Title [size]6 [col]1\n"
            "*[text]Same height [offs]0\n"
            "*[text]Below [offs]25\n"
            "*[text]Upside down [offs]10 [size]-3\n"
            "*[offs]5\n");
  const auto lines = LoadCreditList();
  ASSERT_EQ(lines.size(), 5u);
  const int offsets[] = {0, 0, 30, 42, 48};  // (int)(offs x 1.2), added up
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i].offset, offsets[i]) << i;
  EXPECT_TRUE(lines[0].highlight);
  EXPECT_FALSE(lines[1].highlight);
  EXPECT_EQ(CreditSize(lines[0]), 33u);  // (6 x 4 + 8) + 1
  EXPECT_EQ(CreditSize(lines[1]), 13u);  // size 1 by default
  EXPECT_EQ(CreditSize(lines[3]), 0u);   // -3 x 4 + 8 < 1: never drawn
  EXPECT_EQ(lines[4].text, "");
}

TEST_F(CreditsTest, AMissingListIsEmptyAndLogged) {
  EXPECT_TRUE(LoadCreditList().empty());
  EXPECT_TRUE(Logged("could not load credits list"));
}

TEST_F(CreditsTest, TheShippedListNamesLibrariesAndFontsWithTheirLicences) {
  g_settings.data_dir = GLISSADE_DATA_DIR;
  std::string all;
  for (const auto& line : LoadCreditList()) all += line.text + "\n";
  for (const char* name : {"Glissade", "SDL 2", "libepoxy", "libpng", "stb_truetype", "OpenAL Soft",
                           "libvorbis", "Cabin Sketch", "DejaVu Sans"}) {
    EXPECT_NE(all.find(name), std::string::npos) << name;
  }
  EXPECT_NE(all.find("Open Font License"), std::string::npos);
}

}  // namespace
