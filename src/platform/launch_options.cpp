/*
 * Parses the command line into LaunchOptions and finds the default data and user folders.
 * ParseCommandLine walks the arguments in order. Each one is tried first as a flag, then as an
 * option that takes the following argument as its value, and parsing stops at the first error.
 * Once the loop ends, checks across options (width with height, practice conditions, replay
 * against practice) run on the collected state. A PracticeRequest is built on the side and copied
 * into the options only when a course was named.
 */
#include "platform/launch_options.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {

// stat follows symbolic links, so a link to a folder counts as one; a missing path gives false.
bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A whole decimal number in min..max, nothing before or after it.
bool ParseWhole(const std::string& text, long long min, long long max, long long& out) {
  // A leading space or plus sign is rejected here because strtoll would accept both. Resetting
  // errno lets an out-of-range number be caught as ERANGE.
  if (text.empty() || text[0] == ' ' || text[0] == '+') return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // end must reach the terminator, so "12x" fails. A minus sign parses but then fails any range
  // that starts at 0, as "-5" does.
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

std::string ParseFrames(LaunchOptions& o, const std::string& v) {
  long long n = 0;
  if (!ParseWhole(v, 0, kMaxRunFrames, n)) {
    return "--frames needs a whole number of frames, 0 to " + std::to_string(kMaxRunFrames);
  }
  o.frames = static_cast<long>(n);
  return {};
}

std::string ParseLayerFrames(LaunchOptions& o, const std::string& v) {
  long long n = 0;
  if (!ParseWhole(v, 1, 100000, n)) return "--layer-frames needs a whole number, 1 to 100000";
  o.layerFrames = static_cast<long>(n);
  return {};
}

std::string ParseSize(int& out, const char* name, const std::string& v) {
  long long n = 0;
  // The option's name is passed in so that --width and --height share this check and each names
  // itself in the message.
  if (!ParseWhole(v, 16, 16384, n)) return std::string(name) + " needs 16 to 16384 points";
  out = static_cast<int>(n);
  return {};
}

// strtod turns an empty string into 0, which falls below the minimum and is rejected.
std::string ParseFixedDt(LaunchOptions& o, const std::string& v) {
  char* end = nullptr;
  double s = std::strtod(v.c_str(), &end);
  // The test is written negated so that a NaN, for which every comparison is false, is rejected
  // too.
  if (*end != '\0' || !(s >= kMinFixedDt && s <= 1)) {
    return "--fixed-dt needs seconds from 0.0001 to 1";
  }
  o.fixedDt = static_cast<float>(s);
  return {};
}

std::string ParseSeed(LaunchOptions& o, const std::string& v) {
  long long n = 0;
  // UINT_MAX fits in a long long, so every unsigned value up to it can be given.
  if (!ParseWhole(v, 0, UINT_MAX, n)) return "--seed needs a whole number 0 to 4294967295";
  o.seed = static_cast<unsigned>(n);
  return {};
}

std::string ParseScreenshot(LaunchOptions& o, const std::string& v) {
  // The split is at the first colon, so the file name may itself contain colons: "120:a:b.png"
  // gives frame 120 and file "a:b.png". An empty file is rejected here, and an empty frame is
  // rejected by ParseWhole.
  std::size_t colon = v.find(':');
  long long frame = 0;
  if (colon == std::string::npos || colon + 1 == v.size() ||
      !ParseWhole(v.substr(0, colon), 0, kMaxRunFrames, frame)) {
    return "--screenshot needs FRAME:FILE, FRAME 0 to " + std::to_string(kMaxRunFrames) +
           ", e.g. 120:menu.png";
  }
  o.screenshots.push_back({static_cast<long>(frame), v.substr(colon + 1)});
  return {};
}

std::string ParseCourse(PracticeRequest& p, const std::string& v) {
  // Exactly one slash, neither first nor last: "group/dir" passes, while "/dir", "group/" and
  // "a/b/c" fail. The whole text is kept as the course.
  std::size_t slash = v.find('/');
  if (slash == 0 || slash == std::string::npos || slash + 1 == v.size() ||
      v.find('/', slash + 1) != std::string::npos) {
    return "--practice needs a course as GROUP/DIR";
  }
  p.course = v;
  return {};
}

std::string ParseCondition(int& out, const char* name, const std::string& v) {
  long long n = 0;
  if (!ParseWhole(v, 0, 3, n)) return std::string(name) + " needs 0, 1, 2 or 3";
  out = static_cast<int>(n);
  return {};
}

// One option that takes a value; returns what is wrong with it, or nothing.
std::string ParseValueOption(const std::string& name, const std::string& v, LaunchOptions& o,
                             PracticeRequest& practice, bool& conditions) {
  // Path options are stored as given, without any check. If an option is repeated, the later value
  // replaces the earlier one; screenshots are the exception and accumulate.
  if (name == "--data-dir") o.dataDir = v;
  if (name == "--user-dir") o.userDir = v;
  if (name == "--script") o.scriptPath = v;
  if (name == "--race-log") o.raceLogPath = v;
  if (name == "--replay") o.replayPath = v;
  if (name == "--frames") return ParseFrames(o, v);
  if (name == "--layer-frames") return ParseLayerFrames(o, v);
  if (name == "--width") return ParseSize(o.width, "--width", v);
  if (name == "--height") return ParseSize(o.height, "--height", v);
  if (name == "--fixed-dt") return ParseFixedDt(o, v);
  if (name == "--seed") return ParseSeed(o, v);
  if (name == "--screenshot") return ParseScreenshot(o, v);
  if (name == "--practice") return ParseCourse(practice, v);
  // Any of the three conditions is recorded before its value is checked. ParseCommandLine later
  // requires --practice whenever this is set.
  conditions = conditions || name == "--light" || name == "--snow" || name == "--wind";
  if (name == "--light") return ParseCondition(practice.light, "--light", v);
  if (name == "--snow") return ParseCondition(practice.snow, "--snow", v);
  if (name == "--wind") return ParseCondition(practice.wind, "--wind", v);
  // The five path options fall through every check to here and report nothing wrong.
  return {};
}

bool TakesValue(const std::string& a) {
  // This list must name every option that ParseValueOption handles. A name missing here is
  // reported as unknown, however ParseValueOption treats it.
  static const char* const kNames[] = {
      "--data-dir", "--user-dir",   "--frames",   "--width",       "--height", "--script",
      "--fixed-dt", "--seed",       "--race-log", "--practice",    "--light",  "--snow",
      "--wind",     "--screenshot", "--replay",   "--layer-frames"};
  for (const char* n : kNames) {
    if (a == n) return true;
  }
  return false;
}

// A flag without a value; false if `a` is none of them.
bool ParseFlag(const std::string& a, LaunchOptions& o, PracticeRequest& practice,
               bool& conditions) {
  if (a == "--help" || a == "-h") {
    o.help = true;
  } else if (a == "--version") {
    o.version = true;
  } else if (a == "--frame-stats") {
    o.frameStats = true;
  } else if (a == "--mirrored") {
    // --mirrored takes no value but is a race condition, so it also sets the flag that requires
    // --practice.
    practice.mirrored = conditions = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

LaunchOptions ParseCommandLine(const std::vector<std::string>& args) {
  LaunchOptions o;
  PracticeRequest practice;
  bool conditions = false;  // a race condition was given, which needs --practice
  // The loop stops at the first error, so only one problem is ever reported.
  for (std::size_t i = 0; i < args.size() && o.error.empty(); ++i) {
    const std::string& a = args[i];
    if (ParseFlag(a, o, practice, conditions)) continue;
    if (!TakesValue(a)) {
      o.error = "unknown argument '" + a + "'";
    } else if (i + 1 >= args.size() || args[i + 1].empty()) {
      o.error = a + " needs a value";
    } else {
      const std::string& v = args[++i];
      std::string wrong = ParseValueOption(a, v, o, practice, conditions);
      // The option's own message gets the offending value appended, as in "--width needs 16 to
      // 16384 points, not '8'".
      if (!wrong.empty()) o.error = wrong + ", not '" + v + "'";
    }
  }
  // A parsed size is at least 16, so a 0 here means that option was never given. This requires
  // both or neither.
  if (o.error.empty() && (o.width > 0) != (o.height > 0)) {
    o.error = "--width and --height go together";
  }
  // The replay conflict is reported only when no earlier error was found. Otherwise a named course
  // makes the practice request take effect. Conditions given without a course are an error.
  if (!practice.course.empty() && !o.replayPath.empty() && o.error.empty()) {
    o.error = "--replay plays its own course: leave out --practice";
  } else if (!practice.course.empty()) {
    o.practice = practice;
  } else if (conditions && o.error.empty()) {
    o.error = "--light, --snow, --wind and --mirrored go with --practice GROUP/DIR";
  }
  return o;
}

std::string UsageText() {
  return "Usage: glissade [options]\n"
         "  --data-dir DIR         read the game's data from DIR\n"
         "  --user-dir DIR         keep options, players, highscores and messages in DIR\n"
         "  --width W --height H   a window of W x H points (not saved in the options)\n"
         "  --practice GROUP/DIR   after loading, go straight to a practice race there\n"
         "    --light N --snow N --wind N (0..3) --mirrored   its conditions\n"
         "  --script FILE          play the input events of FILE, one a line:\n"
         "                         FRAME press|release KEY, FRAME text STRING,\n"
         "                         FRAME move|click X Y, FRAME axis pad:leftx|pad:lefty V,\n"
         "                         FRAME quit|focus-lost|focus-gained|minimize|restore\n"
         "                         (KEY as SDL names it, or pad:a, pad:start, pad:dpup ...)\n"
         "  --fixed-dt S           every frame counts S seconds; frames run unthrottled\n"
         "  --seed N               seed the race's wind and the snow with N (else the clock)\n"
         "  --screenshot FRAME:FILE  save that frame's picture as a PNG (repeatable)\n"
         "  --race-log FILE        the racing screen writes its log to FILE\n"
         "  --replay FILE          play the race kept in the replay FILE\n"
         "  --frame-stats          print wall-time figures per frame at exit\n"
         "  --layer-frames N       with --frame-stats: then time N frames of a full-window\n"
         "                         lit, fogged, textured quad, the yardstick of a frame\n"
         "  --frames N             quit (saving as usual) after N frames\n"
         "  --version              print the version and exit\n"
         "  --help                 print this help and exit\n";
}

std::string ExecutableFolder() {
  char buf[4096];
  // readlink does not add a terminator, so the string is built from the returned length. One byte
  // is held back, so a path that fills the buffer comes back shortened.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  // The folder is everything before the last slash; when the path has no slash, the current folder
  // "." is used.
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string DefaultDataFolder(const std::string& executableDir) {
  // The installed layout comes first: an installed game never reads a stray data/ that
  // happens to lie beside its bin/ folder.
  std::string installed =
      std::filesystem::path(executableDir + "/../share/glissade/data").lexically_normal().string();
  if (IsFolder(installed)) return installed;
  // This fallback is returned without checking whether it exists.
  return executableDir + "/data";
}

std::string DefaultUserFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, and the HOME-based path is used instead.
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/glissade";
  const char* home = std::getenv("HOME");
  // When HOME is unset or empty, the home folder comes from the password database, and /tmp is
  // used if that gives no entry.
  if (home == nullptr || home[0] == '\0') {
    const passwd* pw = getpwuid(getuid());
    home = pw != nullptr ? pw->pw_dir : "/tmp";
  }
  return std::string(home) + "/.local/share/glissade";
}
