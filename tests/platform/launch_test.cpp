/*
 * Tests the launch layer in two ways. ParseCommandLine and DefaultUserFolder are called in
 * process. The HeadlessRun tests instead start the built game binary through the shell with popen.
 * Each run is judged by its exit status, its merged stdout and stderr text, and the files left in
 * a fresh TempDir. The expected statuses are 0 for a normal end and 1 when data, folders, the
 * folder lock or a requested picture fail. Status 2 is for a command line or script refused before
 * the game starts.
 */
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "data/files.h"
#include "platform/launch_options.h"
#include "render/texture.h"
#include "support/temp_dir.h"

namespace {

TEST(CommandLine, ParsesTheOptions) {
  // The argument list starts at the first option; the program name is not included.
  LaunchOptions o = ParseCommandLine({"--data-dir", "/d", "--user-dir", "/u", "--frames", "60"});
  EXPECT_TRUE(o.error.empty());
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.userDir, "/u");
  EXPECT_EQ(o.frames, 60);
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  EXPECT_TRUE(ParseCommandLine({"--version"}).version);
  // Each case must set an error: an option without its value, a negative frame count, a count with
  // trailing letters, or an unknown option. The first word names the case on failure.
  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"--frames"}, {"--frames", "-3"}, {"--frames", "6x"}, {"--data-dir"}, {"--fast"}}) {
    EXPECT_FALSE(ParseCommandLine(bad).error.empty()) << bad[0];
  }
}

TEST(CommandLine, ParsesTheScriptedRunOptions) {
  // The practice course is written as group/name. Light 2, snow 3 and wind 1 are accepted, and the
  // seed takes the largest 32-bit unsigned value. A screenshot is FRAME:FILE split at the first
  // colon only, so a colon inside the file name survives.
  LaunchOptions o = ParseCommandLine({"--practice",
                                      "alpine/ridge",
                                      "--light",
                                      "2",
                                      "--snow",
                                      "3",
                                      "--wind",
                                      "1",
                                      "--mirrored",
                                      "--script",
                                      "s.txt",
                                      "--fixed-dt",
                                      "0.02",
                                      "--seed",
                                      "4294967295",
                                      "--screenshot",
                                      "0:first.png",
                                      "--screenshot",
                                      "120:dir/with:colon.png",
                                      "--race-log",
                                      "race.log",
                                      "--frame-stats",
                                      "--width",
                                      "320",
                                      "--height",
                                      "200"});
  ASSERT_TRUE(o.error.empty()) << o.error;
  ASSERT_TRUE(o.practice.has_value());
  EXPECT_EQ(o.practice->course, "alpine/ridge");
  EXPECT_EQ(o.practice->light, 2);
  EXPECT_EQ(o.practice->snow, 3);
  EXPECT_EQ(o.practice->wind, 1);
  EXPECT_TRUE(o.practice->mirrored);
  EXPECT_EQ(o.scriptPath, "s.txt");
  EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
  EXPECT_EQ(o.seed, 4294967295u);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].frame, 0);
  EXPECT_EQ(o.screenshots[0].file, "first.png");
  EXPECT_EQ(o.screenshots[1].frame, 120);
  EXPECT_EQ(o.screenshots[1].file, "dir/with:colon.png");
  EXPECT_EQ(o.raceLogPath, "race.log");
  EXPECT_TRUE(o.frameStats);
  EXPECT_EQ(o.width, 320);
  EXPECT_EQ(o.height, 200);
}

TEST(CommandLine, LeavesUnaskedForRunSettingsAtTheirDefaults) {
  LaunchOptions o = ParseCommandLine({"--practice", "g/d"});
  ASSERT_TRUE(o.error.empty()) << o.error;
  // Light and mirroring fall back to 0 and off when only the course is given. With no arguments at
  // all, practice and seed stay unset and fixedDt stays 0.
  EXPECT_EQ(o.practice->light, 0);
  EXPECT_FALSE(o.practice->mirrored);
  EXPECT_FALSE(ParseCommandLine({}).practice.has_value());
  EXPECT_FALSE(ParseCommandLine({}).seed.has_value());
  EXPECT_EQ(ParseCommandLine({}).fixedDt, 0.0f);
}

TEST(CommandLine, RejectsMalformedRunOptions) {
  // The course must have exactly one inner slash with text on both sides, and levels of 4, -1 or a
  // letter are refused. Race settings are refused without --practice. A fixed step of 0, a
  // negative or suffixed one, 2 or 1e-300 is refused, as are counts over the frame limit and seeds
  // beyond 32 bits. Screenshots must give a frame, a number and a file. A width alone or an 8x8
  // size is refused, as is a path option without its value.
  const std::vector<std::vector<std::string>> bad = {
      {"--practice", "ridge"},
      {"--practice", "/ridge"},
      {"--practice", "alpine/"},
      {"--practice", "a/b/c"},
      {"--practice", "a/b", "--light", "4"},
      {"--practice", "a/b", "--snow", "-1"},
      {"--practice", "a/b", "--wind", "x"},
      {"--light", "1"},
      {"--mirrored"},
      {"--fixed-dt", "0"},
      {"--fixed-dt", "-0.1"},
      {"--fixed-dt", "0.02s"},
      {"--fixed-dt", "2"},
      {"--fixed-dt", "1e-300"},
      {"--frames", "100000000001"},
      {"--screenshot", "100000000001:a.png"},
      {"--seed", "-1"},
      {"--seed", "4294967296"},
      {"--seed", "12a"},
      {"--screenshot", "12"},
      {"--screenshot", "x:a.png"},
      {"--screenshot", "12:"},
      {"--screenshot", "-1:a.png"},
      {"--width", "320"},
      {"--width", "8", "--height", "8"},
      {"--script"},
      {"--race-log"},
  };
  for (const auto& args : bad) {
    std::string joined;
    // The arguments are joined so a failure shows the whole list.
    for (const auto& a : args) joined += a + " ";
    EXPECT_FALSE(ParseCommandLine(args).error.empty()) << joined;
  }
}

TEST(Folders, UserFolderFollowsXdg) {
  // XDG_DATA_HOME is used only when it is absolute. A relative or unset value falls back to HOME
  // plus .local/share.
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(DefaultUserFolder(), "/xdg/data/glissade");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  setenv("HOME", "/home/racer", 1);
  EXPECT_EQ(DefaultUserFolder(), "/home/racer/.local/share/glissade");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultUserFolder(), "/home/racer/.local/share/glissade");
}

// Runs the game binary through the shell with stderr merged into stdout, and collects the output
// until the pipe closes. Returns the exit code, or -1 when the pipe cannot be opened or the
// process did not exit normally, for example after a signal.
int RunGame(const std::string& args, std::string* output = nullptr) {
  std::string command = std::string(GLISSADE_BINARY) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
  int status = pclose(pipe);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HeadlessRun, QuitsAfterTheGivenFramesAndSavesTheMessageLog) {
  TempDir user;
  std::string out;
  // The user folder does not exist yet, so the game must create it.
  ASSERT_EQ(RunGame("--frames 60 --user-dir " + user.File("u"), &out), 0) << out;
  EXPECT_TRUE(std::filesystem::exists(user.File("u/messages")));
  // What the start-up said on the way: a first run finds no results file yet.
  EXPECT_NE(user.Read("u/messages").find("file 'highscore' does not exist yet"), std::string::npos);
}

// Without its data the game cannot draw a menu: it says why and ends with an error status
// instead of crashing or showing an empty window.
TEST(HeadlessRun, MissingDataAndUnwritableUserFolderAreReportedAndEndTheGame) {
  TempDir dir;
  // A plain file here makes dir/file/user impossible to create, and dir/none does not exist. All
  // three problems must show up in one run's output.
  dir.Write("file", "not a folder");
  std::string out;
  EXPECT_EQ(
      RunGame("--frames 5 --data-dir " + dir.File("none") + " --user-dir " + dir.File("file/user"),
              &out),
      1)
      << out;
  EXPECT_NE(out.find("data folder not found"), std::string::npos) << out;
  EXPECT_NE(out.find("cannot create the user folder"), std::string::npos) << out;
  EXPECT_NE(out.find("no font could be loaded"), std::string::npos) << out;
}

// A running game holds the lock of its user folder: a second game there refuses to start
// and leaves the first one's files alone.
TEST(HeadlessRun, ASecondGameOnTheSameUserFolderRefusesToStart) {
  TempDir dir;
  // This content is compared byte for byte afterwards, to show the refused game left the file
  // alone.
  const std::string players = "*[name]Ann[avatar]a.png[unlocked][active]1\n";
  dir.Write("u/players", players);
  {
    // The lock is held only inside this block. Once it is released, the identical run after the
    // block must succeed.
    const FolderLock first(dir.File("u"));  // as the first game holds it
    ASSERT_FALSE(first.HeldElsewhere());
    std::string out;
    EXPECT_EQ(RunGame("--frames 5 --width 160 --height 90 --user-dir " + dir.File("u"), &out), 1)
        << out;
    EXPECT_NE(out.find("another game is running on the user folder " + dir.File("u")),
              std::string::npos)
        << out;
    EXPECT_EQ(dir.Read("u/players"), players);
    // No messages file means the refused game wrote nothing to the folder.
    EXPECT_FALSE(std::filesystem::exists(dir.File("u/messages")));
  }
  std::string out;
  EXPECT_EQ(RunGame("--frames 5 --width 160 --height 90 --user-dir " + dir.File("u"), &out), 0)
      << out;  // the first game has quit
}

TEST(HeadlessRun, ScriptQuitsAtItsFrameThroughTheSavingQuitPath) {
  TempDir dir;
  // Script lines read FRAME COMMAND ARGS. Blank lines and lines whose first non-space character is
  // # are skipped, indented ones too.
  std::string script = dir.Write("run.txt",
                                 "# menu walk\n"
                                 "\n"
                                 "2 move 40 30\n"
                                 "   # indented comment\n"
                                 "4 press Down\n"
                                 "4 release Down\n"
                                 "9 quit\n");
  std::string out;
  // --fixed-dt makes each frame a fixed step, and --frame-stats prints the frame-count line
  // checked below.
  ASSERT_EQ(RunGame("--width 160 --height 120 --fixed-dt 0.01 --frame-stats --user-dir " +
                        dir.File("u") + " --script " + script,
                    &out),
            0)
      << out;
  // Frames 0 to 9: the quit enters before frame 9, which saves and ends the game.
  EXPECT_NE(out.find("frame-stats: frames 10 first_frame_ms "), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(dir.File("u/messages")));
}

TEST(HeadlessRun, ScreenshotIsAPngOfTheWindowSize) {
  TempDir dir;
  std::string out;
  ASSERT_EQ(RunGame("--frames 6 --width 200 --height 150 --user-dir " + dir.File("u") +
                        " --screenshot 3:" + dir.File("three.png"),
                    &out),
            0)
      << out;
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  // DecodeImage fills in the width and height, which must match the 200x150 window.
  ASSERT_TRUE(DecodeImage(dir.File("three.png"), w, h, rgba)) << out;
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 150);
}

TEST(HeadlessRun, PictureOfAFrameNeverReachedFailsTheRun) {
  TempDir dir;
  std::string out;
  // The run ends at frame 2, so frame 50 is never drawn. The missing picture alone turns a normal
  // end into status 1, and no file is written.
  EXPECT_EQ(RunGame("--frames 2 --width 64 --height 64 --user-dir " + dir.File("u") +
                        " --screenshot 50:" + dir.File("late.png"),
                    &out),
            1);
  EXPECT_NE(out.find("no picture of frame 50"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir.File("late.png")));
}

TEST(HeadlessRun, MalformedScriptStopsBeforeTheFirstFrame) {
  TempDir dir;
  // Only the fourth line is wrong. The whole script is checked before the game starts, so the
  // valid lines before it never run.
  std::string script = dir.Write("bad.txt",
                                 "0 move 1 1\n"
                                 "# fine so far\n"
                                 "5 press Return\n"
                                 "6 press Lefty\n"
                                 "7 quit\n");
  std::string out;
  EXPECT_EQ(RunGame("--user-dir " + dir.File("u") + " --script " + script, &out), 2);
  EXPECT_NE(out.find("line 4: press unknown key 'Lefty'"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir.File("u/messages")));  // the game never started
  // An unreadable script file is also refused with status 2.
  EXPECT_EQ(RunGame("--user-dir " + dir.File("u") + " --script " + dir.File("none.txt"), &out), 2);
  EXPECT_NE(out.find("cannot read the script"), std::string::npos) << out;
}

TEST(HeadlessRun, CommandLineAnswers) {
  std::string out;
  EXPECT_EQ(RunGame("--version", &out), 0);
  // rfind at position 0 tests that the output begins with "glissade ".
  EXPECT_EQ(out.rfind("glissade ", 0), 0u) << out;
  EXPECT_EQ(RunGame("--help", &out), 0);
  EXPECT_NE(out.find("--data-dir"), std::string::npos);
  EXPECT_EQ(RunGame("--bogus", &out), 2);
  TempDir dir;  // were the number taken, the run would stay in this folder
  // The frame count 100000000000 is over the limit of 100000000 named in the expected message.
  EXPECT_EQ(
      RunGame("--frames 100000000000 --width 160 --height 90 --user-dir " + dir.File("u"), &out),
      2);
  EXPECT_NE(out.find("--frames needs a whole number of frames, 0 to 100000000"), std::string::npos)
      << out;
}

}  // namespace
