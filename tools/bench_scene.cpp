// The racing scene along every shipped course at 1280 x 720: terrain triangles drawn
// against the full grid, the CPU time of recording a frame, and the frame rate against a
// clear-only frame.
//
//   SDL_VIDEODRIVER=offscreen build/glissade-bench-scene [--data-dir DIR] [--step METRES]
//                                                        [--course GROUP/DIR]
#include <SDL.h>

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

}  // namespace

int main(int argc, char** argv) {
  SetMessageOutput(stderr);
  std::string error;
  std::string dataDir = GLISSADE_DATA_DIR;
  double step = 25;
  std::string only;  // GROUP/DIR, or every course
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--data-dir") == 0) dataDir = argv[i + 1];
    if (std::strcmp(argv[i], "--step") == 0) step = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--course") == 0) only = argv[i + 1];
  }
  SDL_Window* window = OpenOffscreenGl(1280, 720, error);
  if (window == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  LoadCatalogue(dataDir);
  // PrepareScene reloads the catalogue, so the courses to visit are copied out first.
  std::vector<std::pair<std::string, double>> courses;
  for (const auto& [group, list] : CourseGroups()) {
    for (const auto& c : list.courses) {
      std::string name = group + "/" + c.dir;
      if (only.empty() || only == name) courses.emplace_back(name, c.play_length);
    }
  }
  std::printf("%-28s %8s %10s %8s %12s %10s %10s\n", "course (detail 4)", "frames", "triangles",
              "of grid", "record ms", "scene fps", "clear fps");
  for (const auto& [name, playLength] : courses)
    BenchCourse(window, dataDir, name, playLength, step);
  gfx::ShutdownGraphics();
  return 0;
}
