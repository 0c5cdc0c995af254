// Glissade: a downhill racing game.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "alloc_count.h"
#include "app/state_manager.h"
#include "data/files.h"
#include "data/message_log.h"
#include "platform/app_shell.h"
#include "render/allocator_tuning.h"
#include "render/graphics.h"
#include "states/screens.h"

int main(int argc, char** argv) {
  // The start time is taken first and handed to App, so its frame statistics count from launch.
  std::int64_t launchNs = SteadyClockNanoseconds();
  TuneAllocatorForGl();
  // Past the user's file size limit a write then fails with EFBIG, which the savers report
  // and recover from, instead of the signal ending the game with its saves half done.
  std::signal(SIGXFSZ, SIG_IGN);

  // argv[0], the program name, is skipped.
  LaunchOptions options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::fprintf(stderr, "glissade: %s\n%s", options.error.c_str(), UsageText().c_str());
    // Exit status 2 marks bad arguments or input files; 1 marks a user folder in use; help and
    // version exit with 0.
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("glissade %s\n", GLISSADE_VERSION);
    return 0;
  }
  // A script that cannot be played in full stops the run before anything is shown.
  InputScript script;
  if (!options.scriptPath.empty()) {
    script = LoadInputScript(options.scriptPath);
    if (!script.error.empty()) {
      std::fprintf(stderr, "glissade: %s\n", script.error.c_str());
      return 2;
    }
  }
  // These command-line values may be replaced below by those recorded in a replay.
  g_program.seed = options.seed;
  g_program.practice = options.practice;
  if (!options.replayPath.empty()) {
    std::string error;
    if (!LoadReplayToPlay(options.replayPath, g_raceScene.replay, error)) {
      std::fprintf(stderr, "glissade: cannot play the replay: %s\n", error.c_str());
      return 2;
    }
    const ReplayHeader& h = g_raceScene.replay.playback.header;
    // The replay's header decides the practice race; an explicit --seed still overrides the
    // recorded seed.
    g_program.practice = PracticeRequest{h.course, h.light, h.snow, h.wind, h.mirrored};
    if (!options.seed.has_value()) g_program.seed = h.seed;
  }
  g_program.raceLogPath = options.raceLogPath;
  if (options.dataDir.empty()) options.dataDir = DefaultDataFolder(ExecutableFolder());
  if (options.userDir.empty()) options.userDir = DefaultUserFolder();
  // A missing data folder is only logged; the run goes on.
  if (!FileExists(options.dataDir)) LogMessage("data folder not found: " + options.dataDir);
  if (!MakeDirectories(options.userDir)) {
    LogMessage("cannot create the user folder " + options.userDir);
  }
  // The lock lives until main returns, so it is held for the whole of app.Run().
  const FolderLock userLock(options.userDir);
  if (userLock.HeldElsewhere()) {
    std::fprintf(stderr,
                 "glissade: another game is running on the user folder %s; quit it first (two "
                 "games on one folder would lose each other's players and results)\n",
                 options.userDir.c_str());
    return 1;
  }

  App app(options, g_splashScreen, launchNs);
  app.CountAllocationsWith(HeapAllocationCount);
  gfx::SetDriverWorkHook(PauseAllocationCount);
  // With no script path, the script is default-constructed and its lines are moved in as they are.
  app.PlayScript(std::move(script.lines));
  return app.Run();
}
