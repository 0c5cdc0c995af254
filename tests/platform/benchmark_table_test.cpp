// The published benchmark's table (tools/race_frame_stats.sh): its layout, not its speeds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct BenchmarkRun {
  int status = -1;
  std::vector<std::string> lines;
};

BenchmarkRun RunBenchmark(const std::string& arguments) {
  const std::string build = std::filesystem::path(GLISSADE_BINARY).parent_path().string();
  const std::string command = std::string("sh ") + GLISSADE_RACE_FRAME_STATS +
                              " --layer-frames 20 " + arguments + " " + build + " 150 2>/dev/null";
  BenchmarkRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  run.status = pclose(pipe);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  return run;
}

const char* const kHeader =
    "| course | median fps | frame ÷ layer | pair p99 ÷ median | p99 ÷ median | first frame ms | "
    "steady frames allocating |";

TEST(BenchmarkTable, OneRowPerCourseWithEveryFigure) {
  for (const char* flags : {"", "--software --snow 3 --wind 2"}) {
    SCOPED_TRACE(flags);
    const BenchmarkRun run = RunBenchmark(
        std::string(flags) + " --course default/birch_meadow --course expert/frost_serpent");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[0], kHeader);
    EXPECT_EQ(run.lines[1], "|---|---|---|---|---|---|---|");
    const std::regex row(
        R"(\| ([a-z]+/[a-z_]+) \| \d+\.\d \| \d+\.\d\d \| \d+\.\d\d \| \d+\.\d\d \| \d+ \| \d+ of \d+ \|)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(run.lines[2], m, row)) << run.lines[2];
    EXPECT_EQ(m[1], "default/birch_meadow");
    ASSERT_TRUE(std::regex_match(run.lines[3], m, row)) << run.lines[3];
    EXPECT_EQ(m[1], "expert/frost_serpent");
  }
}

TEST(BenchmarkTable, ACourseThatCannotBeRacedIsNamedAndFailsTheRun) {
  const BenchmarkRun run = RunBenchmark("--course default/no_such_course");
  EXPECT_NE(run.status, 0);
  ASSERT_EQ(run.lines.size(), 3u);
  EXPECT_EQ(run.lines[0], kHeader);
  EXPECT_EQ(run.lines[2], "| default/no_such_course | no frame statistics | | | | | |");
}

}  // namespace
