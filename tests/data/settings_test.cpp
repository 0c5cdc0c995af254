/*
 * Tests how options are loaded and saved. LoadSettings calls SetupFolders, which reads options.txt
 * from the user folder into the global g_settings, and WriteOptions writes g_settings back in a
 * fixed layout; translations, screen size and the language code are derived from these settings.
 * Each fixture test gets fresh data and user folders, a two-entry languages list, a German locale
 * and reset game globals, so its results do not depend on earlier tests. Three value sets are kept
 * apart: first-run values when the file is absent, if-missing values when it is empty, garbage or
 * out of range, and lighter values when a first start finds a software renderer. The tests outside
 * the fixture set g_settings fields directly and reset some of them afterwards.
 */
#include "data/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>

#include "data/message_log.h"
#include "data/sp_list.h"
#include "data/translations.h"
#include "support/logged.h"
#include "support/reset_globals.h"
#include "support/temp_dir.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // Runs before every fixture test. The tests expect de_DE to be language 1 and fr_FR to be
  // language 2, with 0 for any code this list does not name.
  void SetUp() override {
    data_.Write("translations/languages.lst",
                "*[lang]de_DE[language]Deutsch\n*[lang]fr_FR[language]Français\n");
    // The German locale is what makes the first-run language 1. ResetGameGlobals runs after it, so
    // the globals start fresh for each test.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    ResetGameGlobals();
  }
  // Only LC_ALL is undone here, so later tests do not inherit the German locale.
  void TearDown() override { unsetenv("LC_ALL"); }

  // Each call reloads g_settings from scratch, which is why tests rewrite the file and call this
  // again within one test.
  void LoadSettings() { SetupFolders(data_.Path(), user_.File("glissade")); }
  void WriteOptionsFile(const std::string& text) { user_.Write("glissade/options.txt", text); }
  // getline gives no empty last element for a trailing newline. So an empty 108th line means the
  // file ends with a blank line.
  std::vector<std::string> WrittenLines() {
    std::vector<std::string> lines;
    std::istringstream in(user_.Read("glissade/options.txt"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  // data_ plays the game's data folder; user_ holds the glissade user folder beneath it.
  TempDir data_, user_;
};

// With no options.txt the folder is made, but the file is not written yet. The values here are the
// first-run set, which differs from the if-missing set checked in the next test.
TEST_F(SettingsTest, FirstRunCreatesTheUserFolderAndUsesInitialOptions) {
  LoadSettings();
  EXPECT_TRUE(std::filesystem::is_directory(user_.File("glissade")));
  EXPECT_FALSE(std::filesystem::exists(user_.File("glissade/options.txt")));
  const auto& s = g_settings;
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(s.detail_level, 4);
  EXPECT_EQ(s.forward_clip_distance, 100);
  EXPECT_EQ(s.course_detail_level, 85);
  EXPECT_EQ(s.kovo_sphere_divisions, 15);
  EXPECT_EQ(s.language, 1);  // de_DE from the locale
  EXPECT_EQ(s.textures_dir, data_.File("textures"));
  EXPECT_EQ(s.options_file, user_.File("glissade/options.txt"));
}

TEST_F(SettingsTest, AnEmptyOrGarbageFileGivesTheIfMissingValues) {
  // The garbage case is built with an explicit length of 20, so its embedded NUL byte and the
  // bytes after it are kept.
  for (const std::string& text :
       {std::string(), std::string("\x01\xff[[[]]]]\0##\n*[fov]\n", 20)}) {
    WriteOptionsFile(text);
    LoadSettings();
    const auto& s = g_settings;
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.detail_level, 3);
    EXPECT_EQ(s.forward_clip_distance, 75);
    EXPECT_EQ(s.tree_detail_distance, 20);
    EXPECT_EQ(s.kovo_sphere_divisions, 10);
    EXPECT_EQ(s.kovo_shadow_sphere_div, 3);
    EXPECT_EQ(s.course_detail_level, 75);
    EXPECT_EQ(s.fov, 60);
    EXPECT_EQ(s.language, 0);  // "EN_en" names no language
    EXPECT_EQ(s.menu_music, "start_1");
  }
}

TEST_F(SettingsTest, UnknownLanguageCodeSelectsTheFirst) {
  // A code missing from languages.lst gives language 0. fr_FR, the second entry, gives 2.
  WriteOptionsFile("  [language] xx_YY\n");
  LoadSettings();
  EXPECT_EQ(g_settings.language, 0);
  WriteOptionsFile("  [language] fr_FR\n");
  LoadSettings();
  EXPECT_EQ(g_settings.language, 2);
}

TEST_F(SettingsTest, AnUnreadableFileIsReportedAndFallsBackToInitialOptions) {
  // A folder where the file should be cannot be read. Loading then keeps the first-run detail
  // level 4, not the if-missing 3.
  std::filesystem::create_directories(user_.File("glissade/options.txt"));  // a folder
  LoadSettings();
  EXPECT_EQ(g_settings.detail_level, 4);
  bool reported = false;
  for (const auto& line : MessageLog()) reported |= line == "Could not load 'options.txt'";
  EXPECT_TRUE(reported);
}

TEST_F(SettingsTest, AnOptionsFileThatIsAPipeIsReportedInsteadOfWaitedOn) {
  std::filesystem::create_directories(user_.File("glissade"));
  // A named pipe with no writer would block an ordinary open. The load must refuse it and fall
  // back exactly as in the folder case.
  ASSERT_EQ(mkfifo(user_.File("glissade/options.txt").c_str(), 0600), 0);
  LoadSettings();
  EXPECT_EQ(g_settings.detail_level, 4);
  bool reported = false;
  for (const auto& line : MessageLog()) reported |= line == "Could not load 'options.txt'";
  EXPECT_TRUE(reported);
}

// A value outside an option's range is an unreadable value: the option takes its if-missing
// value. The edges of each range are kept as written.
TEST_F(SettingsTest, ValuesOutsideTheirRangeFallBack) {
  // Maps an option name to its field as long long, so int, unsigned and bool fields all compare
  // alike. An unlisted name fails the test and returns -1.
  auto value = [](const char* key) -> long long {
    const auto& s = g_settings;
    const std::string k = key;
    if (k == "framerate") return s.framerate;
    if (k == "res_type") return s.res_type;
    if (k == "fov") return s.fov;
    if (k == "forward_clip_distance") return s.forward_clip_distance;
    if (k == "backward_clip_distance") return s.backward_clip_distance;
    if (k == "detail_level") return s.detail_level;
    if (k == "sound_volume") return s.sound_volume;
    if (k == "music_volume") return s.music_volume;
    if (k == "kovo_sphere_divisions") return s.kovo_sphere_divisions;
    if (k == "kovo_shadow_sphere_div") return s.kovo_shadow_sphere_div;
    if (k == "course_detail_level") return s.course_detail_level;
    if (k == "use_papercut_font") return s.use_papercut_font;
    if (k == "window_width") return s.window_width;
    if (k == "window_height") return s.window_height;
    ADD_FAILURE() << "no such option in this test: " << k;
    return -1;
  };
  // Each edge of a range is kept and each value past it falls back. For example, detail_level
  // keeps 1 and 4 but not 0 or 9. framerate keeps 0 and 10 but rejects 1, so 0 is accepted apart
  // from the range containing 10. 2147483647, the largest 32-bit int, must fall back rather than
  // be kept.
  const struct {
    const char* key;
    const char* text;
    long long expected;
  } cases[] = {
      {"framerate", "1", 60},
      {"framerate", "0", 0},
      {"framerate", "10", 10},
      {"framerate", "-5", 60},
      {"res_type", "10", 0},
      {"window_width", "0", 0},
      {"window_width", "319", 0},
      {"window_width", "1920", 1920},
      {"window_height", "16385", 0},
      {"window_height", "240", 240},
      {"res_type", "9", 9},
      {"fov", "0", 60},
      {"fov", "90", 90},
      {"forward_clip_distance", "-20", 75},
      {"forward_clip_distance", "150", 150},
      {"backward_clip_distance", "-1", 20},
      {"detail_level", "9", 3},
      {"detail_level", "0", 3},
      {"detail_level", "1", 1},
      {"detail_level", "4", 4},
      {"sound_volume", "500", 90},
      {"sound_volume", "100", 100},
      {"sound_volume", "0", 0},
      {"music_volume", "-1", 20},
      {"kovo_sphere_divisions", "0", 10},
      {"kovo_shadow_sphere_div", "0", 3},
      {"kovo_shadow_sphere_div", "2147483647", 3},
      {"course_detail_level", "0", 75},
      {"use_papercut_font", "3", 1},
      {"use_papercut_font", "2", 2},
  };
  // Each file holds this one option alone, so every other option takes its if-missing value.
  for (const auto& c : cases) {
    WriteOptionsFile(std::string("  [") + c.key + "] " + c.text + "\n");
    LoadSettings();
    EXPECT_EQ(value(c.key), c.expected) << c.key << " " << c.text;
  }
}

TEST_F(SettingsTest, WrittenFileHasItsFixedLayout) {
  LoadSettings();
  // Writes the first-run values that the sampled lines below expect.
  ASSERT_TRUE(WriteOptions());
  auto lines = WrittenLines();
  // The whole layout is pinned by its line count. Only chosen lines are compared, by their 1-based
  // numbers.
  ASSERT_EQ(lines.size(), 108u);
  const std::string rule = "# ------------------------------------------------------------------";
  struct Expect {
    int number;
    std::string text;
  } expected[] = {
      {1, rule},
      {2, "#   The first group of params can be adjusted "},
      {5, ""},
      {6, "# Full-screen mode [0...1]"},
      {7, "  [fullscreen] 1"},
      {13, "  [res_type] 0"},
      {17, "  [detail_level] 4"},
      {21, "  [language] de_DE"},
      {28, "  [music_volume] 20"},
      {30, rule},
      {31, "#   The second group of params must be adjusted in this file."},
      {36, "  [framerate] 60"},
      {41, "# rendered, resulting in slower performance. Decreasing this "},
      {43, "  [forward_clip_distance] 100"},
      {85, "  [ice_cursor] 1"},
      {95, "  [menu_music] start_1"},
      {96, "  [credits_music] credits_1"},
      {97, "  [config_music] options_1"},
      {99, "# Use sqare root of scale factors for menu screens [0...1]"},
      {102, "  [use_quad_scale] 0"},
      {103, ""},
      {104, "# Window size when not in full-screen mode [pixels]"},
      {106, "  [window_width] 0"},
      {107, "  [window_height] 0"},
      {108, ""},
  };
  for (const auto& e : expected) EXPECT_EQ(lines[e.number - 1], e.text) << "line " << e.number;
}

// Every option changed here must come back from the file unchanged, including a menu_music value
// that contains spaces.
TEST_F(SettingsTest, ReadingBackAWrittenFileRestoresEveryOption) {
  LoadSettings();
  auto& s = g_settings;
  s.fullscreen = false;
  s.res_type = 7;
  s.detail_level = 2;
  s.language = 2;
  s.sound_volume = 33;
  s.music_volume = 0;
  s.framerate = 144;
  s.forward_clip_distance = 120;
  s.fov = 75;
  s.ice_cursor = false;
  s.full_skybox = true;
  s.menu_music = "my menu tune";
  s.use_quad_scale = true;
  s.window_width = 1024;
  s.window_height = 600;
  // The copy is taken before writing, so the comparison cannot be affected by what WriteOptions or
  // LoadSettings later do to g_settings.
  const CSettings written = s;
  ASSERT_TRUE(WriteOptions());
  // Resetting to a default-constructed CSettings makes each checked value come from the file
  // rather than from what was left in memory.
  s = CSettings{};
  LoadSettings();
  EXPECT_EQ(s.fullscreen, written.fullscreen);
  EXPECT_EQ(s.res_type, written.res_type);
  EXPECT_EQ(s.detail_level, written.detail_level);
  EXPECT_EQ(s.language, written.language);
  EXPECT_EQ(s.sound_volume, written.sound_volume);
  EXPECT_EQ(s.music_volume, written.music_volume);
  EXPECT_EQ(s.framerate, written.framerate);
  EXPECT_EQ(s.forward_clip_distance, written.forward_clip_distance);
  EXPECT_EQ(s.fov, written.fov);
  EXPECT_EQ(s.ice_cursor, written.ice_cursor);
  EXPECT_EQ(s.full_skybox, written.full_skybox);
  EXPECT_EQ(s.menu_music, "my menu tune");
  EXPECT_EQ(s.use_quad_scale, written.use_quad_scale);
  EXPECT_EQ(s.window_width, 1024);
  EXPECT_EQ(s.window_height, 600);
}

// The window size is used only when windowed and both sides are non-zero. Trace: res_type 2,
// windowed, 1600x900 gives 1600x900; made fullscreen, or with height 0, it gives the res_type size
// 1024x768. res_type 0 and 12, which is past the accepted range, both give 1280x720.
TEST(ScreenSize, StartupSizeFollowsResolutionAndFullscreen) {
  struct Case {
    unsigned resType;
    bool fullscreen;
    int windowWidth, windowHeight;  // the window size chosen on the configuration screen
    int width, height;
  } cases[] = {{12, true, 0, 0, 1280, 720},      {0, false, 0, 0, 1280, 720},
               {0, true, 0, 0, 1280, 720},       {2, true, 0, 0, 1024, 768},
               {2, false, 0, 0, 1024, 768},      {9, true, 0, 0, 1680, 1050},
               {2, false, 1600, 900, 1600, 900}, {2, true, 1600, 900, 1024, 768},
               {2, false, 1600, 0, 1024, 768}};
  for (const auto& c : cases) {
    g_settings.res_type = c.resType;
    g_settings.fullscreen = c.fullscreen;
    g_settings.window_width = c.windowWidth;
    g_settings.window_height = c.windowHeight;
    ScreenSize size = StartupScreenSize();
    EXPECT_EQ(size.width, c.width) << c.resType;
    EXPECT_EQ(size.height, c.height) << c.resType;
  }
  // Only the window size is reset; res_type and fullscreen keep the last case's values.
  g_settings.window_width = g_settings.window_height = 0;
}

// Examples: a height of 768 gives 1.0 and 1536 gives 2.0; with quad scale on, 1536 gives the
// square root of 2.
TEST(ScreenSize, ScaleFactorFollowsTheHeight) {
  struct Case {
    int height;
    bool quad;
    float scale;
  } cases[] = {
      {600, false, 0.78f}, {768, false, 1.0f}, {1536, false, 2.0f}, {1536, true, 1.41421f}};
  for (const auto& c : cases) {
    g_settings.use_quad_scale = c.quad;
    StoreScreenSize(1000, c.height);
    EXPECT_NEAR(g_screen.scale, c.scale, 1e-4) << c.height;
    EXPECT_EQ(g_screen.height, c.height);
  }
  g_settings.use_quad_scale = false;
}

// LC_ALL wins over LANG, even when it is C. The code is cut at the first '.' or '@', and '-'
// becomes '_'. C and POSIX give an empty code.
TEST(Languages, SystemLocaleIsCutAtDotAndAt) {
  struct Case {
    const char* lcAll;
    const char* lang;
    const char* expected;
  } cases[] = {{"de_DE.UTF-8", nullptr, "de_DE"},
               {nullptr, "fr-CA@euro", "fr_CA"},
               {"C", "de_DE", ""},
               {nullptr, "POSIX", ""}};
  for (const auto& c : cases) {
    c.lcAll ? setenv("LC_ALL", c.lcAll, 1) : unsetenv("LC_ALL");
    // LC_MESSAGES is cleared so that only LC_ALL and LANG decide.
    unsetenv("LC_MESSAGES");
    c.lang ? setenv("LANG", c.lang, 1) : unsetenv("LANG");
    EXPECT_EQ(SystemLanguage(), c.expected);
  }
  unsetenv("LC_ALL");
}

}  // namespace

namespace {

TEST_F(SettingsTest, TranslationsOverlayTheEnglishTexts) {
  // Entries with index 999, a negative index, no index or an empty text must load without
  // disturbing the valid entry for idx 2.
  data_.Write("translations/de_DE.lst",
              "*[idx]2[trans]Training\n*[idx]999[trans]zu "
              "weit\n*[idx]-5[trans]negativ\n*[trans]ohne\n*[idx]3[trans]\n");
  LoadSettings();
  LoadTranslations(1);
  EXPECT_EQ(Text(2), "Training");
  EXPECT_EQ(Text(3), "Configuration");  // an empty translation keeps the English text
  // 110 has no German entry and keeps its English text; 200 has no text at all and gives an empty
  // string.
  EXPECT_EQ(Text(110), "auto");
  EXPECT_EQ(Text(200), "");
  // Loading language 0 brings the English texts back, so switching languages undoes an earlier
  // overlay.
  LoadTranslations(0);
  EXPECT_EQ(Text(2), "Practice");
  ClearMessageLog();
  LoadTranslations(2);  // fr_FR has no file here
  EXPECT_EQ(Text(2), "Practice");
  // A missing file gives two messages, and the second one names the path.
  ASSERT_EQ(MessageLog().Count(), 2u);
  EXPECT_EQ(MessageLog().Line(1),
            "could not load translations list:" + data_.File("translations/fr_FR.lst"));
}

// Loading settings alone must apply the saved language. en_GB is not listed, so it falls to
// language 0, which is English.
TEST_F(SettingsTest, TheSavedLanguageSpeaksFromTheStart) {
  data_.Write("translations/de_DE.lst", "*[idx]2[trans]Training\n");
  data_.Write("translations/fr_FR.lst", "*[idx]2[trans]Entrainement\n");
  const std::pair<const char*, const char*> cases[] = {
      {"  [language] de_DE\n", "Training"},
      {"  [language] fr_FR\n", "Entrainement"},
      {"  [language] en_GB\n", "Practice"},
  };
  for (const auto& [options, practice] : cases) {
    WriteOptionsFile(options);
    LoadSettings();
    EXPECT_EQ(Text(kTextPractice), practice) << options;
  }
}

// A file that could not be read is never replaced: the save is refused and the reason is logged.
TEST_F(SettingsTest, AnUnreadableFileIsNeverWrittenOver) {
  std::filesystem::create_directories(user_.File("glissade/options.txt/inside"));
  LoadSettings();
  EXPECT_FALSE(WriteOptions());
  EXPECT_TRUE(std::filesystem::is_directory(user_.File("glissade/options.txt/inside")));
  EXPECT_TRUE(Logged("not saving options: the file could not be read: " + g_settings.options_file));
}

TEST_F(SettingsTest, OptionsThatCannotBeReadAreNamed) {
  LoadSettings();
  ASSERT_TRUE(WriteOptions());
  std::string text = user_.Read("glissade/options.txt");
  // These edits make fov unreadable and put detail_level out of range. Both must be named in one
  // message.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"[fov] 60", "[fov] wide"},
                                 {"[detail_level] 4", "[detail_level] 9"}}) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text.replace(text.find(from), from.size(), to);
  }
  WriteOptionsFile(text);
  ClearMessageLog();
  LoadSettings();
  EXPECT_TRUE(Logged(g_settings.options_file +
                     ": these options could not be read, their defaults are used: "
                     "detail_level, fov"));
  EXPECT_TRUE(WriteOptions());  // what could be read is kept, the rest has its default
  // Twelve bytes are taken explicitly so the embedded NUL byte stays in the string.
  const std::string garbage("\x01\xff[[[]]]]\0##\n", 12);
  WriteOptionsFile(garbage);
  ClearMessageLog();
  LoadSettings();
  EXPECT_TRUE(Logged(g_settings.options_file +
                     " holds no option the game can read: the defaults are used"));
  WriteOptionsFile("");
  ClearMessageLog();
  LoadSettings();
  EXPECT_EQ(MessageLog().Count(), 0u) << "an empty file is no fault";
}

// A first start settles its options once the renderer is known: a software rasteriser takes
// the lighter if-missing values, any other renderer the first-run values, and both write
// options.txt so that the player can see and edit them.
TEST_F(SettingsTest, FirstStartOptionsFollowTheRenderer) {
  // Software renderers must be recognised whatever their letter case. An empty renderer name
  // counts as a hardware renderer.
  const struct {
    const char* renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.7, 256 bits)", true},
      {"Gallium 0.4 on softpipe", true},
      {"Software Rasterizer (swrast)", true},
      {"LLVMPIPE", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.7, DRM 3.49)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.renderer);
    // Removing the user folder makes every case a first start.
    std::filesystem::remove_all(user_.File("glissade"));
    EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software);
    LoadSettings();
    // Returns true on a first start, when it settles the values and writes the file. Called again
    // on the next start, it returns false.
    ASSERT_TRUE(SettleFirstRunOptions(c.renderer));
    const int expected[][2] = {{g_settings.detail_level, c.software ? 3 : 4},
                               {g_settings.kovo_sphere_divisions, c.software ? 10 : 15},
                               {g_settings.kovo_shadow_sphere_div, c.software ? 3 : 5},
                               {g_settings.course_detail_level, c.software ? 75 : 85},
                               {g_settings.forward_clip_distance, c.software ? 75 : 100},
                               // the others keep their first-run values
                               {g_settings.tree_detail_distance, 30},
                               {g_settings.fullscreen ? 1 : 0, 1}};
    for (const auto& [got, want] : expected) EXPECT_EQ(got, want);
    const std::string written = user_.Read("glissade/options.txt");
    EXPECT_NE(written.find(std::string("  [detail_level] ") + (c.software ? "3" : "4")),
              std::string::npos)
        << written;
    EXPECT_NE(written.find(std::string("  [course_detail_level] ") + (c.software ? "75" : "85")),
              std::string::npos)
        << written;
    // The next start reads the same values back, from the file.
    SetDefaultOptions();
    LoadSettings();
    EXPECT_FALSE(SettleFirstRunOptions(c.renderer));
    EXPECT_EQ(g_settings.detail_level, c.software ? 3 : 4);
    EXPECT_EQ(g_settings.kovo_sphere_divisions, c.software ? 10 : 15);
  }
}

// Any existing file, even an empty one or one with an out-of-range value, means this is not a
// first start. Its bytes and the loaded detail level must stay unchanged.
TEST_F(SettingsTest, AnExistingOptionsFileIsNeverChangedByTheRendererRule) {
  for (const std::string& text : {std::string("  [detail_level] 4\n  [kovo_sphere_divisions] 15\n"),
                                  std::string(), std::string("  [detail_level] 9\n")}) {
    SCOPED_TRACE(text);
    WriteOptionsFile(text);
    LoadSettings();
    const int detail = g_settings.detail_level;
    EXPECT_FALSE(SettleFirstRunOptions("llvmpipe (LLVM 15.0.7, 256 bits)"));
    EXPECT_EQ(user_.Read("glissade/options.txt"), text);
    EXPECT_EQ(g_settings.detail_level, detail);
  }
}

}  // namespace
