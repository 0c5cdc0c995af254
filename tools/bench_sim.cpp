// The simulation's cost: StepSimulation per 60 Hz frame (median and 99th percentile) over a
// whole run of a shipped course, and how much faster than real time the course runs.
//
//   build/glissade-bench-sim [--data-dir DIR] [--course GROUP/DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "data/message_log.h"
#include "race/race_session.h"
#include "race_runner.h"

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  SetMessageOutput(stderr);
  RunnerOptions o;
  o.dataDir = GLISSADE_DATA_DIR;
  o.course = "default/long_descent";
  o.frames = 20000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--data-dir") == 0) o.dataDir = argv[i + 1];
    if (std::strcmp(argv[i], "--course") == 0) o.course = argv[i + 1];
  }
  // The whole run through the runner, output included, against the race time it covers.
  std::ostringstream out, err;
  RaceSession race;
  auto start = Clock::now();
  if (RunRace(o, out, err, &race) != 0) {
    std::fprintf(stderr, "%s", err.str().c_str());
    return 1;
  }
  double wall = std::chrono::duration<double>(Clock::now() - start).count();
  double raced = race.time;
  std::string csv = out.str();
  long frames = static_cast<long>(std::count(csv.begin(), csv.end(), '\n')) - 1;

  // The same race again, timing each frame's simulation step alone.
  std::vector<double> micros;
  StartRace(race);
  for (long k = 0; k < o.frames; ++k) {
    auto t0 = Clock::now();
    StepRace(race, 1.0f / 60);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    AdvanceRaceClock(race, 1.0f / 60);
    if (TakeRaceOver(race)) break;
  }
  std::sort(micros.begin(), micros.end());
  std::printf("course %s: %ld frames, %.1f s of racing\n", o.course.c_str(), frames, raced);
  std::printf("StepSimulation per 60 Hz frame: median %.2f us, 99th percentile %.2f us\n",
              micros[micros.size() / 2], micros[micros.size() * 99 / 100]);
  std::printf("whole run with output: %.3f s, %.0f times faster than real time\n", wall,
              raced / wall);
  return 0;
}
