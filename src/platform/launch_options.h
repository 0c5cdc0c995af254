// The command line and the two folders the game runs with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/game_main.h"

// `--screenshot FRAME:FILE`: the picture of program frame FRAME (counted from 0) as a PNG.
struct ScreenshotRequest {
  long frame = 0;
  std::string file;
};

// The longest run --frames and --screenshot name: about 19 days at 60 frames a second.
inline constexpr long kMaxRunFrames = 100000000;
// The shortest frame --fixed-dt gives, in seconds.
inline constexpr double kMinFixedDt = 0.0001;

struct LaunchOptions {
  bool help = false;
  bool version = false;
  std::string dataDir;           // empty: found from the executable's own path
  std::string userDir;           // empty: $XDG_DATA_HOME/glissade or ~/.local/share/glissade
  long frames = -1;              // quit through the normal quit path after this many frames
  int width = 0, height = 0;     // a window of this size in points; 0: as the options choose
  std::string scriptPath;        // input events played into the game, one a line
  float fixedDt = 0;             // seconds every frame counts for, frames unthrottled; 0: real time
  std::optional<unsigned> seed;  // the races' seed; the clock when absent
  std::vector<ScreenshotRequest> screenshots;
  std::string raceLogPath;
  std::string replayPath;   // a replay to play instead of the menus
  bool frameStats = false;  // print wall-time figures per frame at exit
  // With frameStats: after the run, this many frames of the reference layer (a full-window
  // lit, fogged, textured quad), whose median frame time is printed beside the run's.
  long layerFrames = 0;
  std::optional<PracticeRequest> practice;
  std::string error;  // set when the command line cannot be understood
};

LaunchOptions ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

// <prefix>/share/glissade/data for a game installed in <prefix>/bin, else data/ beside the
// executable (the build tree), which is also named when neither exists.
std::string DefaultDataFolder(const std::string& executableDir);
// $XDG_DATA_HOME/glissade when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/glissade.
std::string DefaultUserFolder();
std::string ExecutableFolder();
