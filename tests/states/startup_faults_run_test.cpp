// The real game started on a damaged data folder or on a machine without sound: every
// piece the game can do without still leaves the player a race through the menus, and
// each fault is reported once, not once a frame or once a race. Without any font the
// game cannot show a menu at all and says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_run.h"

namespace {

namespace fs = std::filesystem;

// Holds an environment variable at a value for the runs of one case.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_.has_value()) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The shipped folder `part` of the data folder becomes a folder of links to all its files
// but `file`; an empty `file` leaves the folder empty.
void RemoveShipped(GameData& game, const std::string& part, const std::string& file) {
  const fs::path folder = game.dir.File("data/" + part);
  fs::remove(folder);
  fs::create_directory(folder);
  for (const auto& entry : fs::directory_iterator(fs::path(GLISSADE_DATA_DIR) / part)) {
    if (file.empty() || entry.path().filename() == file) continue;
    fs::create_symlink(entry.path(), folder / entry.path().filename());
  }
}

// A file of the fixture course "sprint", or its whole folder for an empty `file`.
void RemoveFromSprint(GameData& game, const std::string& file) {
  fs::remove_all(game.dir.File("data/courses/default/sprint/" + file));
}

// Through the player selection, the main menu and the practice screen into a race on the
// first course, given up after a while, and a race on the second course; when the first
// course cannot be loaded the practice screen comes back and the second course is raced
// twice.
GameRunResult RaceTwiceThroughTheMenus(const GameData& game, bool firstCourseFails) {
  std::vector<std::pair<int, std::string>> steps = {
      {4, "key Return"}, {8, "key Down"}, {10, "key Return"}, {14, "key Return"}};
  int r = 14;
  if (firstCourseFails) {
    steps.push_back({20, "key Right"});
    steps.push_back({22, "key Return"});
    r = 22;
  }
  const std::vector<std::pair<int, std::string>> races = {
      {r + 6, "key Space"},   {r + 8, "press Up"},   {r + 38, "release Up"},
      {r + 40, "key Escape"},  // the race over screen
      {r + 44, "key Return"},  // the practice screen
      {r + 48, "key Right"},   // the second course: a course loaded anew
      {r + 50, "key Return"}, {r + 56, "key Space"}, {r + 58, "press Up"}};
  steps.insert(steps.end(), races.begin(), races.end());
  return game.Run(StepScript(steps),
                  "--fixed-dt 0.02 --seed 3 --width 320 --height 180 "
                  "--frames " +
                      std::to_string(r + 90) + " --race-log " + game.dir.File("race.csv"));
}

// Races begun in the race log: each starts again from racing frame 0.
int RacesRun(const std::string& raceLog) {
  int races = 0;
  for (const std::string& line : Lines(raceLog)) races += line.rfind("0,", 0) == 0 ? 1 : 0;
  return races;
}

struct Fault {
  const char* name;
  std::function<void(GameData&)> damage;
  const char* message;  // the one message that names the fault
  bool firstCourseFails;
  const char* soundDrivers;  // OpenAL's output drivers: "null" mixes into nothing
};

TEST(StartupFaultsRun, EachFaultIsReportedOnceAndTheRacesStillRun) {
  const std::vector<Fault> faults = {
      {"nothing missing", [](GameData&) {}, "", false, "null"},
      {"a sound", [](GameData& g) { RemoveShipped(g, "sounds", "snow.wav"); },
       "could not load sound", false, "null"},
      {"a music piece", [](GameData& g) { RemoveShipped(g, "music", "race_1.ogg"); },
       "could not load music", false, "null"},
      {"a menu texture", [](GameData& g) { RemoveShipped(g, "textures", "arrows.png"); },
       "arrows.png refused", false, "null"},
      {"the HUD's digits", [](GameData& g) { RemoveShipped(g, "textures", "digits.png"); },
       "digits.png refused", false, "null"},
      {"a terrain texture", [](GameData& g) { RemoveShipped(g, "terrains", "snow.png"); },
       "snow.png refused", false, "null"},
      {"a course folder", [](GameData& g) { RemoveFromSprint(g, ""); }, "cannot load the race",
       true, "null"},
      {"a course's elevation", [](GameData& g) { RemoveFromSprint(g, "elev.png"); },
       "could not load course elev map", true, "null"},
      {"a course's terrain map", [](GameData& g) { RemoveFromSprint(g, "terrain.png"); },
       "unable to open terrain.png", true, "null"},
      {"a course's preview", [](GameData& g) { RemoveFromSprint(g, "preview.png"); },
       "couldn't load previewfile", false, "null"},
      {"one of the two fonts",
       [](GameData& g) { RemoveShipped(g, "fonts", "DejaVuSans-Bold.ttf"); }, "couldn't load font",
       false, "null"},
      {"the sound device", [](GameData&) {}, "no sound device", false, "none"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    GameData game;
    game.AddSprint("sprint");
    game.AddSprint("spare");
    f.damage(game);
    ScopedEnv drivers("ALSOFT_DRIVERS", f.soundDrivers);
    GameRunResult r = RaceTwiceThroughTheMenus(game, f.firstCourseFails);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(RacesRun(game.dir.Read("race.csv")), 2) << r.output;
    const std::string log = game.dir.Read("user/messages");
    if (*f.message != '\0') {
      EXPECT_EQ(Count(log, f.message), 1u) << log;
      EXPECT_EQ(Count(r.output, f.message), 1u) << r.output;
    }
    std::map<std::string, int> seen;
    for (const std::string& line : Lines(log)) {
      EXPECT_EQ(++seen[line], 1) << "said more than once: " << line;
    }
  }
}

// With no font the game could show no text at all: it says so on standard error and ends
// at once with a failure status, after saving what it reported.
TEST(StartupFaultsRun, WithoutFontsTheGameEndsWithAnError) {
  struct Case {
    const char* name;
    std::string missing;  // "" empties the fonts folder
  };
  for (const Case& c : {Case{"no fonts folder contents", ""}, Case{"no font list", "fonts.lst"}}) {
    SCOPED_TRACE(c.name);
    GameData game;
    game.AddSprint("sprint");
    RemoveShipped(game, "fonts", c.missing);
    if (!c.missing.empty()) {  // the font files are there, but nothing names them
      ASSERT_TRUE(fs::exists(game.dir.File("data/fonts/DejaVuSans-Bold.ttf")));
    }
    GameRunResult r =
        game.Run(StepScript({{4, "key Return"}}),
                 "--fixed-dt 0.02 --width 320 --height 180 --frames 30 --frame-stats");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(Count(r.output, "glissade: no font could be loaded"), 1u) << r.output;
    EXPECT_EQ(FramesRun(r), 1) << "the game went on without text\n" << r.output;
    EXPECT_NE(game.dir.Read("user/messages"), "") << "the message log was not saved";
  }
}

}  // namespace
