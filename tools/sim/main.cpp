// glissade-sim: a real race without a window, for tests, tuning and replays.
//
//   glissade-sim --data-dir DIR --course GROUP/DIR [--frames N] [--dt SECONDS]
//                [--input FILE] [--mirrored] [--character DIR] [--wind LEVEL] [--seed N]
//   glissade-sim --data-dir DIR --course GROUP/DIR --drive [...]  (controls from stdin)
//   glissade-sim --data-dir DIR --replay FILE   (the race log of a replay)
#include <cstdio>
#include <iostream>

#include "data/message_log.h"
#include "race_runner.h"

int main(int argc, char** argv) {
  SetMessageOutput(stderr);  // standard output carries the race
  RunnerOptions options;
  std::string error;
  if (!ParseRunnerArgs(argc, argv, options, error)) {
    std::cerr
        << "glissade-sim: " << error << "\n"
        << "usage: glissade-sim --data-dir DIR --course GROUP/DIR [--frames N] [--dt SECONDS]\n"
        << "                    [--input FILE] [--mirrored] [--character DIR]\n"
        << "                    [--wind LEVEL] [--seed N]\n"
        << "       glissade-sim --data-dir DIR --course GROUP/DIR --drive [--dt SECONDS] [...]\n"
        << "       glissade-sim --data-dir DIR --replay FILE\n";
    return 2;
  }
  std::ios::sync_with_stdio(false);
  if (!options.replayFile.empty()) return RunReplay(options, std::cout, std::cerr);
  if (options.drive) return RunDrive(options, std::cin, std::cout, std::cerr);
  return RunRace(options, std::cout, std::cerr);
}
