#include <sys/wait.h>

#include <gtest/gtest.h>

#include "platform/launch_options.h"
#include "support/temp_dir.h"

namespace {

TEST(CommandLine, ParsesTheOptions) {
  LaunchOptions o = ParseCommandLine({"--data-dir", "/d", "--user-dir", "/u", "--frames", "60"});
  EXPECT_TRUE(o.error.empty());
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.userDir, "/u");
  EXPECT_EQ(o.frames, 60);
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  EXPECT_TRUE(ParseCommandLine({"--version"}).version);
  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"--frames"}, {"--frames", "-3"}, {"--frames", "6x"}, {"--data-dir"}, {"--fast"}}) {
    EXPECT_FALSE(ParseCommandLine(bad).error.empty()) << bad[0];
  }
}

TEST(Folders, UserFolderFollowsXdg) {
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(DefaultUserFolder(), "/xdg/data/glissade");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  setenv("HOME", "/home/racer", 1);
  EXPECT_EQ(DefaultUserFolder(), "/home/racer/.local/share/glissade");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultUserFolder(), "/home/racer/.local/share/glissade");
}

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
  ASSERT_EQ(RunGame("--frames 60 --user-dir " + user.File("u"), &out), 0) << out;
  EXPECT_TRUE(std::filesystem::exists(user.File("u/messages")));
  EXPECT_NE(user.Read("u/messages").find("GL_EXT_compiled_vertex_array"), std::string::npos);
}

TEST(HeadlessRun, MissingDataAndUnwritableUserFolderAreReportedNotFatal) {
  TempDir dir;
  dir.Write("file", "not a folder");
  std::string out;
  EXPECT_EQ(
      RunGame("--frames 5 --data-dir " + dir.File("none") + " --user-dir " + dir.File("file/user"),
              &out),
      0)
      << out;
  EXPECT_NE(out.find("data folder not found"), std::string::npos) << out;
  EXPECT_NE(out.find("cannot create the user folder"), std::string::npos) << out;
}

TEST(HeadlessRun, CommandLineAnswers) {
  std::string out;
  EXPECT_EQ(RunGame("--version", &out), 0);
  EXPECT_EQ(out.rfind("glissade ", 0), 0u) << out;
  EXPECT_EQ(RunGame("--help", &out), 0);
  EXPECT_NE(out.find("--data-dir"), std::string::npos);
  EXPECT_EQ(RunGame("--bogus", &out), 2);
}

}  // namespace
