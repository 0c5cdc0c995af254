// Course loading and terrain queries on the largest shipped course.
//
//   build/glissade-bench-world [--data-dir DIR] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "data/settings.h"
#include "world/catalogue.h"
#include "world/course.h"

namespace {

// Read by LargestCourse on its first call only, so main has to set it from --data-dir before any
// benchmark runs.
std::string dataDir = GLISSADE_DATA_DIR;

// Finds the course with the largest width times length, keeping the earlier one on ties, and
// caches the pointer so only the first call sets up folders and loads the catalogue.
const CourseEntry* LargestCourse() {
  static const CourseEntry* largest = nullptr;
  if (largest != nullptr) return largest;
  // The second folder is a fixed directory under the system temp path.
  SetupFolders(dataDir, std::filesystem::temp_directory_path() / "glissade-bench-world");
  LoadCatalogue();
  for (auto& [name, group] : CourseGroups()) {
    for (const auto& c : group.courses) {
      if (largest == nullptr || c.width * c.length > largest->width * largest->length) {
        largest = &c;
      }
    }
  }
  return largest;
}

void BM_LoadCourse(benchmark::State& state) {
  const CourseEntry* course = LargestCourse();
  for (auto _ : state) {
    g_course.entry = nullptr;  // force a full load
    CourseLoadSettings settings;
    // A failed load is reported through SkipWithError rather than ending the program.
    if (!LoadCourse(*course, settings)) state.SkipWithError("the course did not load");
  }
  // The label shows the grid size that the last load left in g_course.
  state.SetLabel(course->dir + " " + std::to_string(g_course.nx) + "x" +
                 std::to_string(g_course.ny));
}
BENCHMARK(BM_LoadCourse)->Unit(benchmark::kMillisecond);

// Loads the course once, outside the timed loop, then calls `query` with positions that step by
// 7.31 in x and -3.77 in z, wrapped back into 0..width and -length..0, so successive queries move
// across the terrain instead of repeating one point.
template <typename Query>
void RunQueries(benchmark::State& state, Query query) {
  const CourseEntry* course = LargestCourse();
  CourseLoadSettings settings;
  g_course.entry = nullptr;
  LoadCourse(*course, settings);
  double x = 3.1, z = -2.7;
  for (auto _ : state) {
    // Keeps the compiler from dropping a call whose result is unused.
    benchmark::DoNotOptimize(query(x, z));
    x += 7.31;
    if (x > course->width) x -= course->width;
    z -= 3.77;
    if (z < -course->length) z += course->length;
  }
}

void BM_GetElevation(benchmark::State& state) {
  RunQueries(state, GetElevation);
}
BENCHMARK(BM_GetElevation);

void BM_GetSurfaceNormal(benchmark::State& state) {
  RunQueries(state, GetSurfaceNormal);
}
BENCHMARK(BM_GetSurfaceNormal);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--data-dir") == 0) dataDir = argv[i + 1];
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
