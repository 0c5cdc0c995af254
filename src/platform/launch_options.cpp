#include "platform/launch_options.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ParseCount(const std::string& text, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < 0) return false;
  out = v;
  return true;
}

}  // namespace

LaunchOptions ParseCommandLine(const std::vector<std::string>& args) {
  LaunchOptions o;
  for (std::size_t i = 0; i < args.size() && o.error.empty(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        o.error = a + " needs a value";
        return;
      }
      out = args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      value(o.dataDir);
    } else if (a == "--user-dir") {
      value(o.userDir);
    } else if (a == "--frames") {
      std::string count;
      value(count);
      if (o.error.empty() && !ParseCount(count, o.frames)) {
        o.error = "--frames needs a whole number of frames, not '" + count + "'";
      }
    } else {
      o.error = "unknown argument '" + a + "'";
    }
  }
  return o;
}

std::string UsageText() {
  return "Usage: glissade [options]\n"
         "  --data-dir DIR   read the game's data from DIR\n"
         "  --user-dir DIR   keep options, players, highscores and messages in DIR\n"
         "  --frames N       quit (saving as usual) after N frames\n"
         "  --version        print the version and exit\n"
         "  --help           print this help and exit\n";
}

std::string ExecutableFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string DefaultDataFolder(const std::string& executableDir) {
  std::string beside = executableDir + "/data";
  if (IsFolder(beside)) return beside;
  std::string installed = executableDir + "/../share/glissade/data";
  if (IsFolder(installed)) return installed;
  return beside;
}

std::string DefaultUserFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/glissade";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const passwd* pw = getpwuid(getuid());
    home = pw != nullptr ? pw->pw_dir : "/tmp";
  }
  return std::string(home) + "/.local/share/glissade";
}
