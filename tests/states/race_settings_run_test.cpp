// A race is the same race at every picture setting: the same keys, seed and wind give the
// same race log at every detail level and amount of snow, on shipped courses with their
// trees, and the simulator fed the logged controls rides the same lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>

#include "support/game_run.h"

namespace {

constexpr const char* kCourses[] = {"birch_meadow", "boulder_garden"};

// Carving both ways, paddling and a jump: the spray flies at detail 3 and up.
constexpr const char* kKeys =
    "5 press Space\n6 release Space\n10 press Up\n40 release Up\n50 press Left\n"
    "90 release Left\n91 press Right\n130 release Right\n140 press Space\n141 release Space\n"
    "150 press Left\n151 press Down\n175 release Down\n180 release Left\n";

class RaceSettingsRun : public ::testing::Test {
 protected:
  RaceSettingsRun() {
    namespace fs = std::filesystem;
    std::string list;
    fs::create_directories(game.dir.File("data/courses/default"));
    for (const char* course : kCourses) {
      fs::create_directory_symlink(fs::path(GLISSADE_DATA_DIR) / "courses/default" / course,
                                   game.dir.File(std::string("data/courses/default/") + course));
      list += std::string("*[name]") + course + "[dir]" + course + "\n";
    }
    game.dir.Write("data/courses/default/courses.lst", list);
  }

  // The race log of a practice race on `course` with wind 2 and seed 7, at `detail` and
  // `snow`; "" when the game failed.
  std::string RaceLog(const std::string& course, int detail, int snow) {
    game.dir.Write("user/options.txt", "[detail_level] " + std::to_string(detail) + "\n");
    const std::string log = game.dir.File("race.csv");
    std::filesystem::remove(log);
    GameRunResult run = game.Run(kKeys, "--practice default/" + course +
                                            " --wind 2 --seed 7 --snow " + std::to_string(snow) +
                                            " --fixed-dt 0.02 --width 160 --height 90 --frames "
                                            "220 --race-log " +
                                            log);
    EXPECT_EQ(run.status, 0) << run.output;
    return run.status == 0 ? game.dir.Read("race.csv") : "";
  }

  GameData game;
};

// The controls column of a race log as the simulator's input: a line where they change.
std::string SimInput(const std::string& log, long& frames) {
  std::string input, last;
  frames = 0;
  std::size_t at = log.find('\n');
  while (at != std::string::npos && at + 1 < log.size()) {
    const std::size_t end = log.find('\n', at + 1);
    const std::string line = log.substr(at + 1, end - at - 1);
    const std::string controls = line.substr(line.rfind(',') + 1);
    if (controls != last) input += line.substr(0, line.find(',')) + " " + controls + "\n";
    last = controls;
    ++frames;
    at = end;
  }
  return input;
}

TEST_F(RaceSettingsRun, AWindyRaceIsTheSameAtEveryDetailAndSnowAndInTheSimulator) {
  struct Setting {
    int detail, snow;
  };
  // Every detail level and every amount of snow; spray from detail 3 on.
  constexpr Setting kSettings[] = {{1, 0}, {2, 3}, {3, 1}, {4, 2}};
  for (const char* course : kCourses) {
    SCOPED_TRACE(course);
    const std::string first = RaceLog(course, kSettings[0].detail, kSettings[0].snow);
    ASSERT_GT(std::count(first.begin(), first.end(), '\n'), 150);
    for (const Setting& s : std::span(kSettings).subspan(1)) {
      EXPECT_EQ(RaceLog(course, s.detail, s.snow), first)
          << "detail " << s.detail << ", snow " << s.snow << " rode another race";
    }
    long frames = 0;
    game.dir.Write("sim_input.txt", SimInput(first, frames));
    ASSERT_NE(game.dir.Read("sim_input.txt").find(" L"), std::string::npos);
    const std::string command =
        std::string(GLISSADE_SIM) + " --data-dir " + game.dir.File("data") + " --course default/" +
        course + " --wind 2 --seed 7 --dt 0.02 --frames " + std::to_string(frames) + " --input " +
        game.dir.File("sim_input.txt") + " > " + game.dir.File("sim.csv");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(game.dir.Read("sim.csv"), first) << "the simulator rode another race";
  }
}

}  // namespace
