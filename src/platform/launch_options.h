// The command line and the two folders the game runs with.
#pragma once

#include <string>
#include <vector>

struct LaunchOptions {
  bool help = false;
  bool version = false;
  std::string dataDir;  // empty: found from the executable's own path
  std::string userDir;  // empty: $XDG_DATA_HOME/glissade or ~/.local/share/glissade
  long frames = -1;     // quit through the normal quit path after this many frames
  std::string error;    // set when the command line cannot be understood
};

LaunchOptions ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

// data/ beside the executable (the build tree), else <prefix>/share/glissade/data.
std::string DefaultDataFolder(const std::string& executableDir);
// $XDG_DATA_HOME/glissade when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/glissade.
std::string DefaultUserFolder();
std::string ExecutableFolder();
