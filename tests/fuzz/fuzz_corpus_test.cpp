// Replays every saved fuzz input (tests/fuzz/corpus/<target>/: the seeds and each input
// that once found a fault) through the same entry the fuzz target uses, in every build: a
// fault that was mended stays mended, and the sanitized build checks each input again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/message_log.h"
#include "fuzz/fuzz_entries.h"

namespace {

class FuzzCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzCorpus, EverySavedInputLoadsWithoutFault) {
  const FuzzTarget* target = FindFuzzTarget(GetParam());
  ASSERT_NE(target, nullptr);
  const std::filesystem::path folder = std::filesystem::path(GLISSADE_FUZZ_CORPUS_DIR) / GetParam();
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << "add seed inputs to " << folder;
  std::vector<std::filesystem::path> inputs;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.is_regular_file()) inputs.push_back(e.path());
  }
  std::sort(inputs.begin(), inputs.end());
  EXPECT_GE(inputs.size(), 2u) << "each target keeps a few seeds in " << folder;
  std::FILE* quiet = std::fopen("/dev/null", "w");
  SetMessageOutput(quiet);
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.string());
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    target->entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  SetMessageOutput(stdout);
  std::fclose(quiet);
}

std::vector<std::string> TargetNames() {
  std::size_t count = 0;
  const FuzzTarget* targets = FuzzTargets(count);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back(targets[i].name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(TargetNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
