// Course descriptions break into lines where the shipped fonts will draw them.
#include <gtest/gtest.h>

#include <sstream>

#include "data/message_log.h"
#include "render/font.h"
#include "support/course_fixture.h"
#include "world/course.h"

namespace {

class DescriptionWrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMessageLog();
    // The expected menu size and text box below are both derived from this 1.5 scale.
    g_screen.scale = 1.5f;
  }
  void TearDown() override {
    FreeFonts();
    g_fonts = FontRegistry{};
    g_screen.scale = 1.0f;
  }
  // Adds a 3 x 3 course whose course file carries the description, reloads the groups and returns
  // that course's entry, looked up by name in the current group.
  const CourseEntry& Described(const std::string& description) {
    fx_.AddCourse("described", 3, 3, "*[env]frv\n*[desc]" + description + "\n",
                  [](int, int) { return Grey(127); });
    EXPECT_TRUE(LoadCourseGroups());
    const CourseGroup& group = *CurrentCourseGroup();
    return group.courses[group.index.at("described")];
  }
  CourseFixture fx_;
};

TEST_F(DescriptionWrapTest, LinesFitTheBoxAtTheMenuSizeOfTheCurrentFont) {
  const std::string text =
      "A long and gentle run through the spruce woods down to the lake shore, with room to "
      "learn the turns before the icy stretch below the old mill";
  for (const char* name : {"pc20", "bold"}) {
    g_settings.fonts_dir = std::string(GLISSADE_DATA_DIR) + "/fonts";
    ASSERT_TRUE(LoadFonts()) << "build the glissade-data target first";
    SetFont(name);
    // For example, with a font scale factor of 1.0 this is lround(16 * 1.5 * 1.0) = 24.
    const unsigned size = static_cast<unsigned>(std::lround(16 * 1.5f * g_fonts.fontScaleFactor));
    // 335 * 1.5 - 16 = 486.5 pixels.
    const float box = 335 * 1.5f - 16;
    const auto& lines = Described(text).description;
    // The reference wrap runs at the menu size, then resets the size to 20, so the later check can
    // see whether loading the catalogue changed it.
    EXPECT_EQ(lines, [&] {
      g_fonts.currentSize = size;
      auto all = WrapText(text, box);
      g_fonts.currentSize = 20;
      return all;
    }()) << name;
    ASSERT_GE(lines.size(), 2u) << name;
    std::string words;
    for (const auto& line : lines) {
      // Without its trailing blank, every line fits the box; the next word would not.
      std::string shown = line.substr(0, line.size() - 1);
      EXPECT_LT(TextWidth(g_fonts.currentFont, size, shown), box) << name << ": " << line;
      words += line;
    }
    // Each line ends in one blank, so joining the lines gives back the text plus one trailing
    // blank, with no word lost or repeated.
    EXPECT_EQ(words, text + " ");
    EXPECT_EQ(g_fonts.currentSize, 20u);  // the catalogue leaves the current size alone
  }
}

TEST_F(DescriptionWrapTest, AtMostEightLinesAreKept) {
  std::ostringstream text;
  // 200 words make far more lines than the cap, so the description must be cut.
  for (int i = 0; i < 200; ++i) text << "word" << i << ' ';
  EXPECT_EQ(Described(text.str()).description.size(), std::size_t(kMaxDescriptionLines));
}

}  // namespace
