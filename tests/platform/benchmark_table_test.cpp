// The published benchmark's table (tools/race_frame_stats.sh): its layout, not its speeds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The exit status from pclose and the script's standard output split into lines; status stays -1
// when the pipe could not be opened.
struct BenchmarkRun {
  int status = -1;
  std::vector<std::string> lines;
};

BenchmarkRun RunBenchmark(const std::string& arguments) {
  // The script gets the folder holding the game binary as an argument. The other arguments are
  // fixed, and stderr is discarded so that only the table is read.
  const std::string build = std::filesystem::path(GLISSADE_BINARY).parent_path().string();
  const std::string command = std::string("sh ") + GLISSADE_RACE_FRAME_STATS +
                              " --layer-frames 10 " + arguments + " " + build + " 120 2>/dev/null";
  BenchmarkRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  // pclose returns the shell's wait status, so zero means the script exited with 0.
  run.status = pclose(pipe);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

const char* const kHeader =
    "| course | median fps | frame ÷ layer | pair p99 ÷ median | p99 ÷ median | first frame ms | "
    "steady frames allocating |";

TEST(BenchmarkTable, OneRowPerCourseWithEveryFigure) {
  // The options of a GPU on two courses; the software options in snow and wind on one.
  const struct {
    const char* flags;
    std::vector<std::string> courses;
  } cases[] = {
      {"--course default/birch_meadow --course expert/frost_serpent",
       {"default/birch_meadow", "expert/frost_serpent"}},
      {"--software --snow 3 --wind 2 --course expert/needle_pass", {"expert/needle_pass"}}};
  // One data row: the captured course name, then median fps with one decimal, three ratios with
  // two, whole milliseconds, and the allocating frames written as N of M.
  const std::regex row(
      R"(\| ([a-z]+/[a-z_]+) \| \d+\.\d \| \d+\.\d\d \| \d+\.\d\d \| \d+\.\d\d \| \d+ \| \d+ of \d+ \|)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    const BenchmarkRun run = RunBenchmark(c.flags);
    EXPECT_EQ(run.status, 0);
    // The output is a header line, a separator line, then one row per course in the order the
    // flags name them.
    ASSERT_EQ(run.lines.size(), 2 + c.courses.size());
    EXPECT_EQ(run.lines[0], kHeader);
    EXPECT_EQ(run.lines[1], "|---|---|---|---|---|---|---|");
    for (std::size_t i = 0; i < c.courses.size(); ++i) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(run.lines[2 + i], m, row)) << run.lines[2 + i];
      EXPECT_EQ(m[1], c.courses[i]);
    }
  }
}

TEST(BenchmarkTable, ACourseThatCannotBeRacedIsNamedAndFailsTheRun) {
  const BenchmarkRun run = RunBenchmark("--course default/no_such_course");
  EXPECT_NE(run.status, 0);
  ASSERT_EQ(run.lines.size(), 3u);
  EXPECT_EQ(run.lines[0], kHeader);
  // A course that fails still gets its row, with the reason in the second column and the other
  // cells empty.
  EXPECT_EQ(run.lines[2],
            "| default/no_such_course | not raced: the game ended with status 1 | | | | | |");
}

}  // namespace
