// The racing scene along every shipped course at 1280 x 720: terrain triangles drawn
// against the full grid, the CPU time of recording a frame, and the frame rate against a
// clear-only frame. With --parts, what each part of the scene costs instead: the frame
// drawn whole and without each part in turn, beside the reference layer (a full-window lit,
// fogged, textured quad) at every place, each frame finished before the next starts, so
// that a part's cost is the whole frame's time less the time without it, in layers.
//
//   SDL_VIDEODRIVER=offscreen build/glissade-bench-scene [--data-dir DIR] [--step METRES]
//                                                        [--course GROUP/DIR] [--parts]
//                                                        [--detail 1..4]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/message_log.h"
#include "data/settings.h"
#include "offscreen_gl.h"
#include "render/graphics.h"
#include "render/reference_layer.h"
#include "scene.h"
#include "world/catalogue.h"
#include "world/course.h"
#include "world/terrain_draw.h"

using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Wall time of one presented frame; `record` adds the CPU time spent drawing.
template <typename F>
double Frame(SDL_Window* window, F&& draw, double* record = nullptr) {
  auto start = Clock::now();
  gfx::BeginFrame({1280, 720});
  auto drawStart = Clock::now();
  draw();
  if (record != nullptr) *record += Seconds(drawStart);
  gfx::EndFrame();
  SDL_GL_SwapWindow(window);  // the next BeginFrame waits for this frame, as in the game
  return Seconds(start);
}

// One line of the table: the scene along one course against clear-only frames.
void BenchCourse(SDL_Window* window, const std::string& dataDir, const std::string& name,
                 double playLength, double step) {
  SnapshotOptions o;
  o.dataDir = dataDir;
  o.course = name;
  o.detail = 4;
  std::string error;
  if (!PrepareScene(o, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  const double grid = 2.0 * (g_course.nx - 1) * (g_course.ny - 1);
  // Unmeasured frames first: the driver compiles its shader variants on first use.
  for (int i = 0; i < 5; ++i) Frame(window, DrawScene);
  double triangles = 0, record = 0;
  int frames = 0;
  // Frames follow each other as in the game: each BeginFrame waits for an earlier frame.
  gfx::WaitForGpuIdle();
  auto start = Clock::now();
  for (double d = 0; d < playLength - 10; d += step, ++frames) {
    MoveScene(step);
    Frame(window, DrawScene, &record);
    triangles += LastTerrainTriangleCount();
  }
  gfx::WaitForGpuIdle();
  double scene = Seconds(start);
  start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    Frame(window, [] {
      gfx::glClearColor(0.4f, 0.6f, 0.8f, 1);
      gfx::Clear();
    });
  }
  gfx::WaitForGpuIdle();
  double clear = Seconds(start);
  std::printf("%-28s %8d %10.0f %7.1f%% %12.2f %10.1f %10.1f\n", name.c_str(), frames,
              triangles / frames, 100 * triangles / frames / grid, 1000 * record / frames,
              frames / scene, frames / clear);
}

// The wall time of one frame drawn by `draw` and finished, the driver's work included.
template <typename F>
double FinishedFrame(SDL_Window* window, F&& draw) {
  auto start = Clock::now();
  draw();
  SDL_GL_SwapWindow(window);
  gfx::WaitForGpuIdle();
  return Seconds(start);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One line of the parts table: at every place along the course the reference layer, the
// whole scene and the scene without each part, medians over the places.
void BenchParts(SDL_Window* window, const SnapshotOptions& base, const std::string& name,
                double playLength, double step) {
  SnapshotOptions o = base;
  o.course = name;
  std::string error;
  if (!PrepareScene(o, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  const SceneParts kLeftOut[] = {
      {}, {.sky = true}, {.fog = true}, {.terrain = true}, {.trees = true}, {.character = true}};
  constexpr std::size_t kKinds = std::size(kLeftOut);
  ReferenceLayer layer;
  auto scene = [&](const SceneParts& left) {
    gfx::BeginFrame({1280, 720});
    DrawSceneWithout(left);
    gfx::EndFrame();
  };
  // Unmeasured frames first: the driver compiles its shader variants on first use.
  for (const SceneParts& left : kLeftOut) FinishedFrame(window, [&] { scene(left); });
  FinishedFrame(window, [&] { layer.DrawFrame(1280, 720); });
  std::vector<double> layers, frames[kKinds];
  for (double d = 0; d < playLength - 10; d += step) {
    MoveScene(step);
    layers.push_back(FinishedFrame(window, [&] { layer.DrawFrame(1280, 720); }));
    for (std::size_t k = 0; k < kKinds; ++k)
      frames[k].push_back(FinishedFrame(window, [&] { scene(kLeftOut[k]); }));
  }
  const double unit = Median(layers), whole = Median(frames[0]);
  std::printf("%-28s %6zu %8.2f %7.2f", name.c_str(), layers.size(), 1000 * unit, whole / unit);
  for (std::size_t k = 1; k < kKinds; ++k)
    std::printf(" %7.2f", (whole - Median(frames[k])) / unit);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  SetMessageOutput(stderr);
  std::string error;
  std::string dataDir = GLISSADE_DATA_DIR;
  double step = 25;
  std::string only;  // GROUP/DIR, or every course
  bool parts = false;
  int detail = 4;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--parts") == 0) parts = true;
    if (i + 1 == argc) break;
    if (std::strcmp(argv[i], "--data-dir") == 0) dataDir = argv[i + 1];
    if (std::strcmp(argv[i], "--step") == 0) step = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--course") == 0) only = argv[i + 1];
    if (std::strcmp(argv[i], "--detail") == 0) detail = std::clamp(std::atoi(argv[i + 1]), 1, 4);
  }
  SDL_Window* window = OpenOffscreenGl(1280, 720, error);
  if (window == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  LoadCatalogue(dataDir);
  // PrepareScene reloads the catalogue, so the courses to visit are copied out first.
  std::vector<std::pair<std::string, double>> courses;
  for (const auto& groupAndList : CourseGroups()) {
    for (const auto& c : groupAndList.second.courses) {
      const std::string name = CourseKey(c);
      if (only.empty() || only == name) courses.emplace_back(name, c.play_length);
    }
  }
  if (parts) {
    SnapshotOptions o;
    o.dataDir = dataDir;
    o.detail = detail;
    std::printf("%-28s %6s %8s %7s %7s %7s %7s %7s %7s\n", "course", "places", "layer ms", "whole",
                "sky", "fog", "terrain", "trees", "rider");
    for (const auto& [name, playLength] : courses) BenchParts(window, o, name, playLength, step);
  } else {
    std::printf("%-28s %8s %10s %8s %12s %10s %10s\n", "course (detail 4)", "frames", "triangles",
                "of grid", "record ms", "scene fps", "clear fps");
    for (const auto& [name, playLength] : courses)
      BenchCourse(window, dataDir, name, playLength, step);
  }
  gfx::ShutdownGraphics();
  return 0;
}
