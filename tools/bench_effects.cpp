// The race frame with its weather and traces (snow 3, wind 2 unless --snow and --wind give
// other levels, spray, track marks) against
// the same frame without them, side by side on every shipped course at 1280 x 720 and
// detail 4. One simulated race per course weaves and brakes down the slope at 60 frames a
// second; each of its frames is drawn twice, with the effects and without, in turns, each
// timed from the start of its recording until the GPU has finished it. Also: the draws
// of the frame (each takes one of the graphics layer's 4096 constant slots), the spray
// particles alive and the CPU time of updating every particle, flake, curtain and mark.
//
// With --parts, where the race frame goes instead: with no snow and no wind but spray and
// track marks, each frame drawn whole and then once with each part of the scene switched off (sky,
// fog bands, terrain, trees and items, the character and its shadow), each timed as above; per
// part, the median over the frames of what the frame without it saved.
//
//   SDL_VIDEODRIVER=offscreen build/glissade-bench-effects [--data-dir DIR] [--frames N]
//                                                          [--course GROUP/DIR] [--parts]
//                                                          [--snow 0..3] [--wind 0..3]
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "data/message_log.h"
#include "data/settings.h"
#include "effects/race_effects.h"
#include "offscreen_gl.h"
#include "race/camera.h"
#include "race/race_loading.h"
#include "race/race_session.h"
#include "render/graphics.h"
#include "render/screen_size.h"
#include "render/texture.h"
#include "world/catalogue.h"
#include "world/course.h"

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

// The parts of the scene that --parts switches off one at a time.
struct ScenePart {
  const char* name;
  bool RaceDrawSwitches::*flag;
};
constexpr ScenePart kParts[] = {{"sky", &RaceDrawSwitches::sky},
                                {"fog", &RaceDrawSwitches::fog},
                                {"terrain", &RaceDrawSwitches::terrain},
                                {"trees", &RaceDrawSwitches::trees},
                                {"character", &RaceDrawSwitches::character}};
constexpr std::size_t kPartCount = std::size(kParts);

struct Figures {
  std::vector<double> with, without, update;
  int drawsWith = 0, drawsWithout = 0;
  std::size_t spray = 0, marks = 0;
  std::array<std::vector<double>, kPartCount> saved;  // per frame, ms, for --parts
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
double TimedFrame(SDL_Window* window, RaceSession& race, RaceEffects* effects, int& draws,
                  const RaceDrawSwitches& switches = {}) {
  int count = 0;
  gfx::SetDrawObserver([&count](const gfx::DrawRecord&) { ++count; });
  auto start = Clock::now();
  gfx::BeginFrame({1280, 720});
  DrawRaceFrame(race, switches, effects);
  gfx::EndFrame();
  SDL_GL_SwapWindow(window);
  gfx::WaitForGpuIdle();
  const double ms = Ms(start);
  gfx::SetDrawObserver(nullptr);
  draws = std::max(draws, count);
  return ms;
}

// The frame drawn whole, then without each part in turn, starting with a different part
// each frame.
void TimeParts(SDL_Window* window, RaceSession& race, RaceEffects& effects, int frame, Figures& f) {
  const double whole = TimedFrame(window, race, &effects, f.drawsWith);
  f.with.push_back(whole);
  for (std::size_t k = 0; k < kPartCount; ++k) {
    const std::size_t part = (k + static_cast<std::size_t>(frame)) % kPartCount;
    RaceDrawSwitches switches;
    switches.*kParts[part].flag = false;
    f.saved[part].push_back(whole - TimedFrame(window, race, &effects, f.drawsWithout, switches));
  }
}

// Both kinds of frame, in turns, so that neither always follows the other.
void TimeWithAndWithout(SDL_Window* window, RaceSession& race, RaceEffects& effects, int frame,
                        Figures& f) {
  if (frame % 2 == 0) {
    f.with.push_back(TimedFrame(window, race, &effects, f.drawsWith));
    f.without.push_back(TimedFrame(window, race, nullptr, f.drawsWithout));
  } else {
    f.without.push_back(TimedFrame(window, race, nullptr, f.drawsWithout));
    f.with.push_back(TimedFrame(window, race, &effects, f.drawsWith));
  }
}

// The weather of the frames with effects.
struct Weather {
  int snow = 3, wind = 2;
};

// A bench frame's part of a racing frame: the effects brought up to date (timed), then the
// frame drawn with and without them, or without each part.
class BenchFrame final : public RaceFrameObserver {
 public:
  BenchFrame(SDL_Window* window, RaceSession& race, RaceEffects& effects, bool parts, Figures& f)
      : window_(window), race_(race), effects_(effects), parts_(parts), f_(f) {}
  int frame = 0;
  void Stepped(const RaceSession&, float) override {}
  void Viewed(const RaceSession&, float dt) override {
    auto start = Clock::now();
    effects_.Update(race_, dt, EffectsPhase::Racing);
    f_.update.push_back(Ms(start));
    parts_ ? TimeParts(window_, race_, effects_, frame, f_)
           : TimeWithAndWithout(window_, race_, effects_, frame, f_);
    f_.spray = std::max(f_.spray, effects_.Spray().Particles().size());
  }

 private:
  SDL_Window* window_;
  RaceSession& race_;
  RaceEffects& effects_;
  bool parts_;
  Figures& f_;
};

bool BenchCourse(SDL_Window* window, const CourseEntry& course, int frames, bool parts,
                 Weather weather, Figures& f) {
  static RaceSession race;
  static RaceEffects effects;
  RaceSetup setup;
  setup.course = CourseKey(course);
  setup.snow = parts ? 0 : weather.snow;
  setup.wind = parts ? 0 : weather.wind;
  if (!LoadRace(race, setup, MakeRaceOptions(g_settings)).empty()) return false;
  StartRace(race);
  SnapView(race.body, race.camera);
  effects.Start(race);
  BenchFrame bench(window, race, effects, parts, f);
  for (; bench.frame < frames && !race.finished; ++bench.frame) {
    Steer(race.controls, bench.frame);
    if (AdvanceRaceFrame(race, kStep, &bench)) break;
  }
  f.marks = effects.Marks().Count();
  race.setup.snow = 0;
  effects.Start(race);
  return true;
}

void PrintEffectsHeader() {
  std::printf("%-26s %6s %9s %9s %6s %8s %6s %6s %6s %6s %9s %9s\n", "course (detail 4)", "frames",
              "off ms", "on ms", "ratio", "on fps", "draws", "(off)", "spray", "marks", "update ms",
              "(max)");
}

void PrintEffects(const std::string& name, const Figures& f) {
  const double off = Median(f.without), on = Median(f.with);
  std::printf("%-26s %6zu %9.2f %9.2f %6.2f %8.1f %6d %6d %6zu %6zu %9.3f %9.3f\n", name.c_str(),
              f.with.size(), off, on, on / off, 1000 / on, f.drawsWith, f.drawsWithout, f.spray,
              f.marks, Median(f.update), *std::max_element(f.update.begin(), f.update.end()));
}

void PrintPartsHeader() {
  std::printf("%-26s %6s %9s", "course (detail 4), ms", "frames", "frame");
  for (const ScenePart& p : kParts) std::printf(" %9s", p.name);
  std::printf("\n");
}

void PrintParts(const std::string& name, const Figures& f) {
  std::printf("%-26s %6zu %9.2f", name.c_str(), f.with.size(), Median(f.with));
  for (const auto& saved : f.saved) std::printf(" %9.2f", Median(saved));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  SetMessageOutput(stderr);
  std::string dataDir = GLISSADE_DATA_DIR, only, error;
  int frames = 600;
  bool parts = false;
  Weather weather;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--parts") == 0) parts = true;
    if (i + 1 == argc) break;
    if (std::strcmp(argv[i], "--data-dir") == 0) dataDir = argv[i + 1];
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--course") == 0) only = argv[i + 1];
    if (std::strcmp(argv[i], "--snow") == 0)
      weather.snow = std::clamp(std::atoi(argv[i + 1]), 0, 3);
    if (std::strcmp(argv[i], "--wind") == 0)
      weather.wind = std::clamp(std::atoi(argv[i + 1]), 0, 3);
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
  for (const auto& groupAndList : CourseGroups()) {
    for (const auto& c : groupAndList.second.courses) {
      if (only.empty() || only == CourseKey(c)) courses.push_back(CourseKey(c));
    }
  }
  parts ? PrintPartsHeader() : PrintEffectsHeader();
  for (const std::string& name : courses) {
    Figures f;
    const CourseEntry* course = FindCourse(name);
    if (course == nullptr || !BenchCourse(window, *course, frames, parts, weather, f)) {
      std::fprintf(stderr, "cannot race %s\n", name.c_str());
      continue;
    }
    parts ? PrintParts(name, f) : PrintEffects(name, f);
  }
  gfx::ShutdownGraphics();
  return 0;
}
