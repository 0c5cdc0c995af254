// The course checker on two fixture courses built by the content tool into a data folder
// of their own: a winding course with jumps and a fork that keeps every rule, and a straight
// corridor that breaks each of them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class CourseChecker : public ::testing::Test {
 protected:
  // The shipped data folder with the fixture courses in place of its own.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    for (const auto& e : fs::directory_iterator(GLISSADE_DATA_DIR)) {
      if (e.path().filename() != "courses")
        fs::create_directory_symlink(e.path(), dir_->File(e.path().filename().string()));
    }
    const std::string build = std::string(GLISSADE_CONTENT_TOOL) + " --courses-only --sources " +
                              GLISSADE_FIXTURES + " --out " + dir_->Path() + " > /dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // Runs the checker on one course; its exit status, with what it said in `said`.
  static int Check(const std::string& course, std::string& said) {
    const std::string out = dir_->File(course + ".txt");
    const std::string command = std::string("python3 ") + GLISSADE_CHECKER + " --sim " +
                                GLISSADE_SIM + " --data-dir " + dir_->Path() +
                                " --first none --course default/" + course + " > " + out + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(ReadWholeFile(out, said));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static TempDir* dir_;
};

TempDir* CourseChecker::dir_ = nullptr;

TEST_F(CourseChecker, AWindingCourseWithChoicesPasses) {
  std::string said;
  EXPECT_EQ(Check("winding", said), 0) << said;
  EXPECT_NE(said.find("default/winding"), std::string::npos) << said;
  EXPECT_NE(said.find("pass"), std::string::npos) << said;
}

TEST_F(CourseChecker, AStraightCorridorBreaksEveryRule) {
  std::string said;
  EXPECT_EQ(Check("corridor", said), 1) << said;
  const char* const rules[] = {
      "hands-off stays inside the route",
      "more than 10 degrees off the fall line only",
      "paddle-only takes",
      "lie behind a decision",
      "jump herring taken at the steered speed",
      "under 1.5 x the paddle-only score",
      "a default course takes 45 to 75 s",
      "a jump keeps the steered rider in the air",
  };
  for (const char* rule : rules) {
    bool found = false;
    for (std::size_t at = said.find("default/corridor: "); at != std::string::npos && !found;
         at = said.find("default/corridor: ", at + 1)) {
      found = said.substr(at, said.find('\n', at) - at).find(rule) != std::string::npos;
    }
    EXPECT_TRUE(found) << "no failure of the rule '" << rule << "' in:\n" << said;
  }
}

}  // namespace
