// The race frame with its weather and traces (snow 3, wind 2, spray, track marks) against
// the same frame without them, side by side on every shipped course at 1280 x 720 and
// detail 4. One simulated race per course weaves and brakes down the slope at 60 frames a
// second; each of its frames is drawn twice, with the effects and without, in turns, each
// timed from the start of its recording until the GPU has finished it. Also: the draws
// of the frame (each takes one of the graphics layer's 4096 constant slots), the spray
// particles alive and the CPU time of updating every particle, flake, curtain and mark.
//
//   SDL_VIDEODRIVER=offscreen build/glissade-bench-effects [--data-dir DIR] [--frames N]
//                                                          [--course GROUP/DIR]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/message_log.h"
#include "data/settings.h"
#include "effects/race_effects.h"
#include "game/game_context.h"
#include "offscreen_gl.h"
#include "race/camera.h"
#include "race/race_session.h"
#include "render/graphics.h"
#include "render/screen_size.h"
#include "render/texture.h"
#include "world/catalogue.h"
#include "world/course.h"
#include "world/environment.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr float kStep = 1.0f / 60;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

struct Figures {
  std::vector<double> with, without, update;
  int drawsWith = 0, drawsWithout = 0;
  std::size_t spray = 0, marks = 0;
};

// Paddles off the start, then turns of 0.75 s to alternate sides, braking in the first
// quarter of each.
void Steer(RacingControls& c, int frame) {
  c.paddle = frame < 120;
  const int phase = frame % 90;
  c.left = frame >= 120 && (frame / 90) % 2 == 0;
  c.right = frame >= 120 && !c.left;
  c.brake = frame >= 120 && phase < 22;
}

// One frame drawn and finished; the draws it took.
double TimedFrame(SDL_Window* window, RaceSession& race, RaceEffects* effects, int& draws) {
  int count = 0;
  gfx::SetDrawObserver([&count](const gfx::DrawRecord&) { ++count; });
  auto start = Clock::now();
  gfx::BeginFrame({1280, 720});
  DrawRaceFrame(race, RaceDrawSwitches{}, effects);
  gfx::EndFrame();
  SDL_GL_SwapWindow(window);
  gfx::WaitForGpuIdle();
  const double ms = Ms(start);
  gfx::SetDrawObserver(nullptr);
  draws = std::max(draws, count);
  return ms;
}

bool BenchCourse(SDL_Window* window, const CourseEntry& course, int frames, Figures& f) {
  ResetGameContext();
  if (!LoadCourse(course, g_context.course_settings)) return false;
  LoadEnvironment(course.environment, 0);
  static RaceSession race;
  static RaceEffects effects;
  if (!LoadRaceCharacter(race, "")) return false;
  StartRace(race);
  UpdateView(race.body, race.camera, 1e-13f);
  std::srand(1);
  effects.Start(race, 3, 2);
  for (int i = 0; i < frames && !TakeRaceOver(race) && !race.finished; ++i) {
    Steer(race.controls, i);
    StepRace(race, kStep);
    UpdateView(race.body, race.camera, kStep);
    auto start = Clock::now();
    effects.Update(race, kStep, EffectsPhase::Racing);
    f.update.push_back(Ms(start));
    // In turns, so that neither kind of frame always follows the other.
    if (i % 2 == 0) {
      f.with.push_back(TimedFrame(window, race, &effects, f.drawsWith));
      f.without.push_back(TimedFrame(window, race, nullptr, f.drawsWithout));
    } else {
      f.without.push_back(TimedFrame(window, race, nullptr, f.drawsWithout));
      f.with.push_back(TimedFrame(window, race, &effects, f.drawsWith));
    }
    f.spray = std::max(f.spray, effects.Spray().Particles().size());
    AdvanceRaceClock(race, kStep);
  }
  f.marks = effects.Marks().Count();
  effects.Start(race, 0, 0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  SetMessageOutput(stderr);
  std::string dataDir = GLISSADE_DATA_DIR, only, error;
  int frames = 600;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--data-dir") == 0) dataDir = argv[i + 1];
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--course") == 0) only = argv[i + 1];
  }
  SDL_Window* window = OpenOffscreenGl(1280, 720, error);
  if (window == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  SetDataFolders(dataDir);
  g_settings.detail_level = 4;
  SetScreenSize(1280, 720);
  LoadCatalogue();
  LoadTextureList();
  std::vector<std::string> courses;
  for (const auto& [group, list] : CourseGroups()) {
    for (const auto& c : list.courses) {
      if (only.empty() || only == group + "/" + c.dir) courses.push_back(group + "/" + c.dir);
    }
  }
  std::printf("%-26s %6s %9s %9s %6s %8s %6s %6s %6s %6s %9s %9s\n", "course (detail 4)", "frames",
              "off ms", "on ms", "ratio", "on fps", "draws", "(off)", "spray", "marks", "update ms",
              "(max)");
  for (const std::string& name : courses) {
    Figures f;
    const CourseEntry* course = FindCourse(name);
    if (course == nullptr || !BenchCourse(window, *course, frames, f)) {
      std::fprintf(stderr, "cannot race %s\n", name.c_str());
      continue;
    }
    const double off = Median(f.without), on = Median(f.with);
    std::printf("%-26s %6zu %9.2f %9.2f %6.2f %8.1f %6d %6d %6zu %6zu %9.3f %9.3f\n", name.c_str(),
                f.with.size(), off, on, on / off, 1000 / on, f.drawsWith, f.drawsWithout, f.spray,
                f.marks, Median(f.update), *std::max_element(f.update.begin(), f.update.end()));
  }
  gfx::ShutdownGraphics();
  return 0;
}
