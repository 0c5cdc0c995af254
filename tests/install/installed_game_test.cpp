// The game installed by `cmake --install` into a fresh prefix: every file in its place,
// and the installed program running from elsewhere with its own data and an XDG user folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "install/install_support.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The application id from which the desktop, metainfo and icon names are built.
const std::string kId = GLISSADE_APP_ID;

class InstalledGame : public ::testing::Test {
 protected:
  // Installs once for the whole suite into a fresh temporary prefix. The status and output are
  // kept so each test's SetUp can fail with the log instead of every test repeating the install.
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<TempDir>();
    std::string out;
    status_ = RunCommand(Quoted(GLISSADE_CMAKE) + " --install " + Quoted(GLISSADE_BUILD_DIR) +
                             " --prefix " + Quoted(prefix_->Path()),
                         &out);
    log_ = out;
  }
  // Removes the prefix, and everything installed under it, after the last test.
  static void TearDownTestSuite() { prefix_.reset(); }
  // Stops each test before it inspects a prefix whose install failed.
  void SetUp() override { ASSERT_EQ(status_, 0) << "cmake --install failed:\n" << log_; }

  static std::string Installed(const std::string& relative) {
    return prefix_->Path() + "/" + relative;
  }
  // Runs the installed game for a few frames from `workDir`, with the user folder under
  // `xdg` and HOME in `home`; returns its exit status.
  static int RunInstalled(const std::string& workDir, const std::string& xdg,
                          const std::string& home, std::string* out) {
    // cd makes workDir the current folder so that files written there are caught.
    // GLISSADE_DATA_DIR is removed so no value from the test's environment reaches the game, and
    // the offscreen and dummy SDL drivers let it run without a display or sound device.
    return RunCommand(
        "cd " + Quoted(workDir) + " && env -u GLISSADE_DATA_DIR XDG_DATA_HOME=" + Quoted(xdg) +
            " HOME=" + Quoted(home) + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
            Quoted(Installed("bin/glissade")) + " --frames 5",
        out);
  }

  // Shared by every test of the suite, so a test that changes the prefix must restore it.
  static std::unique_ptr<TempDir> prefix_;
  static int status_;
  static std::string log_;
};

std::unique_ptr<TempDir> InstalledGame::prefix_;
// Stays -1 until SetUpTestSuite runs the install.
int InstalledGame::status_ = -1;
std::string InstalledGame::log_;

TEST_F(InstalledGame, PutsEveryFileWhereTheDesktopLooksForIt) {
  const std::vector<std::string> files = {
      "bin/glissade",
      "share/applications/" + kId + ".desktop",
      "share/metainfo/" + kId + ".metainfo.xml",
      "share/man/man6/glissade.6",
      "share/icons/hicolor/scalable/apps/" + kId + ".svg",
      "share/glissade/data/courses/groups.lst",
      "share/glissade/data/fonts/fonts.lst",
  };
  for (const auto& f : files) EXPECT_TRUE(fs::is_regular_file(Installed(f))) << f;
  // Only the others-execute bit is checked, so any user may run the program.
  const auto perms = fs::status(Installed("bin/glissade")).permissions();
  EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << "bin/glissade must be runnable";
}

TEST_F(InstalledGame, InstallsTheIconAtEveryThemeSize) {
  // The same sizes as the icon art, each installed under the hicolor theme's size folder.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string dim = std::to_string(size);
    const std::string path = "share/icons/hicolor/" + dim + "x" + dim + "/apps/" + kId + ".png";
    PngImage icon;
    ASSERT_TRUE(ReadPng(Installed(path), icon)) << path;
    EXPECT_EQ(icon.width, size) << path;
    EXPECT_EQ(icon.height, size) << path;
  }
  const std::string svg = ReadFile(Installed("share/icons/hicolor/scalable/apps/" + kId + ".svg"));
  EXPECT_NE(svg.find("viewBox=\"0 0 512 512\""), std::string::npos) << svg.substr(0, 200);
}

TEST_F(InstalledGame, InstallsTheWholeDataFolderButTheIcons) {
  std::set<std::string> expected;
  for (const auto& f : FilesUnder(GLISSADE_DATA_DIR)) {
    // rfind at position 0 tests for a prefix: paths starting with icons/ are left out of the
    // expected set.
    if (f.rfind("icons/", 0) != 0) expected.insert(f);
  }
  // Guards against two empty sets comparing equal when the data folder was never built.
  ASSERT_GT(expected.size(), 100u) << "the built data folder looks empty: " << GLISSADE_DATA_DIR;
  EXPECT_EQ(FilesUnder(Installed("share/glissade/data")), expected);
}

TEST_F(InstalledGame, DesktopEntryMetainfoAndIconNameEachOther) {
  const std::string desktop = ReadFile(Installed("share/applications/" + kId + ".desktop"));
  const std::string metainfo = ReadFile(Installed("share/metainfo/" + kId + ".metainfo.xml"));
  const std::vector<std::pair<std::string, std::string>> expectations = {
      {desktop, "\nExec=glissade\n"},
      {desktop, "\nIcon=" + kId + "\n"},
      {desktop, "\nCategories=Game;SportsGame;\n"},
      {metainfo, "<id>" + kId + "</id>"},
      {metainfo, "<launchable type=\"desktop-id\">" + kId + ".desktop</launchable>"},
      {metainfo, "<binary>glissade</binary>"},
  };
  for (const auto& [text, line] : expectations) {
    EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line;
  }
  // Every screenshot the metainfo shows is one of the pictures the project keeps.
  std::size_t shots = 0;
  // Visits each occurrence of /screenshots/, searching again from one past the last match.
  for (std::size_t at = metainfo.find("/screenshots/"); at != std::string::npos;
       at = metainfo.find("/screenshots/", at + 1)) {
    const std::size_t end = metainfo.find('<', at);
    // 13 is the length of /screenshots/, so the name runs from just after it up to the next '<'.
    const std::string name = metainfo.substr(at + 13, end - at - 13);
    EXPECT_TRUE(fs::is_regular_file(std::string(GLISSADE_SOURCE_DIR) + "/docs/screenshots/" + name))
        << name;
    ++shots;
  }
  EXPECT_GE(shots, 1u);
}

// After a short run, the user files must sit under XDG_DATA_HOME, and nothing may be written to
// the working folder, the home folder's default place or the installed data.
TEST_F(InstalledGame, RunsFromAnotherFolderWithItsDataAndAnXdgUserFolder) {
  TempDir work, xdg, home;
  // A listing taken before the run, compared below with one taken after it.
  const auto dataBefore = FilesUnder(Installed("share/glissade/data"));
  std::string out;
  ASSERT_EQ(RunInstalled(work.Path(), xdg.Path(), home.Path(), &out), 0) << out;
  const std::string messages = ReadFile(xdg.File("glissade/messages"));
  EXPECT_FALSE(messages.empty()) << "no messages file under $XDG_DATA_HOME/glissade:\n" << out;
  EXPECT_TRUE(fs::is_regular_file(xdg.File("glissade/players"))) << out;
  // A first run reports that it has no highscores yet, and nothing missing from the data.
  std::istringstream lines(messages);
  for (std::string line; std::getline(lines, line);) {
    // The first-run line about missing highscores is expected, so it is exempt.
    if (line.find("none yet") != std::string::npos) continue;
    // "ould not" matches both the capitalised and the lowercase form.
    for (const char* fault : {"unable to open", "not found", "failed", "ould not"}) {
      EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(fs::is_empty(work.Path())) << "the game wrote into its working folder";
  EXPECT_FALSE(fs::exists(home.File(".local/share/glissade")))
      << "the user folder must follow XDG_DATA_HOME";
  EXPECT_EQ(FilesUnder(Installed("share/glissade/data")), dataBefore)
      << "the game wrote into its installed data folder";
}

// The data is found beside the installed program, not through a path of the build tree:
// with the installed data moved away the same run reports it missing and ends with an error.
TEST_F(InstalledGame, LooksForItsDataBesideItsOwnPath) {
  const std::string data = Installed("share/glissade/data");
  const std::string aside = Installed("data-moved-aside");
  // The data is moved rather than copied, so the game cannot find it at the installed place.
  fs::rename(data, aside);
  struct PutBack {
    std::string from, to;
    // The destructor moves the folder back even when an assertion ends the test early, since later
    // tests share the same prefix.
    ~PutBack() { fs::rename(from, to); }
  } putBack{aside, data};
  TempDir work, xdg, home;
  std::string out;
  // Exit status 1, with a message in the user folder, reports the missing data.
  ASSERT_EQ(RunInstalled(work.Path(), xdg.Path(), home.Path(), &out), 1) << out;
  EXPECT_NE(ReadFile(xdg.File("glissade/messages")).find("data folder not found"),
            std::string::npos)
      << out;
}

}  // namespace
