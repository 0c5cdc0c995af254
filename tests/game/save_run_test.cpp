// The real game on a user folder it may read but not write, or under a limit on the size
// of the files it writes: it starts, plays, and quits as usual with exit status 0; the
// saving at the exit fails file by file, each failure printed with the file and the
// reason, and the files already there stay as they were.
//
// The game runs in a forked child that takes on the fault: an unprivileged user (the tests
// may run as root, whom folder permissions do not stop), or the file size limit.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "support/child_process.h"
#include "support/game_run.h"

namespace {

// Runs the game in a child that first takes on `fault` (the child also writes the script,
// which stays under any size limit a test sets); the result's status is -2 if the fault
// could not be applied.
GameRunResult RunWithFault(const GameData& game, const std::string& script, const std::string& args,
                           const std::function<bool()>& fault) {
  const std::string report = ReportFromChild([&] {
    GameRunResult r;
    r.status = -2;
    if (fault()) r = game.Run(script, args);
    return std::to_string(r.status) + "\n" + r.output;
  });
  GameRunResult result;
  const std::size_t eol = report.find('\n');
  if (eol == std::string::npos) return result;
  result.status = std::atoi(report.c_str());
  result.output = report.substr(eol + 1);
  return result;
}

// Files may grow to `bytes`; a write past that raises SIGXFSZ, left at its default action
// (ending the process) as a player's shell leaves it.
std::function<bool()> FileSizeLimit(rlim_t bytes) {
  return [bytes] {
    signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    limit.rlim_cur = bytes;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  };
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

TEST(SaveRun, AUserFolderThatCannotBeWrittenFailsEachSaveAndQuitsCleanly) {
  GameData game;
  game.AddSprint("sprint");
  const std::string players = "*[name]Ann[avatar]avatar01.png[unlocked] c1[active]1\n";
  const std::string scores =
      "*[group] default [course] sprint [plyr] Ann [pts] 120 [herr] 3 [time] 31.5\n";
  game.dir.Write("user/players", players);
  game.dir.Write("user/highscore", scores);
  // The game may write its script beside the user folder, but not into it.
  chmod(game.dir.Path().c_str(), 0777);
  chmod(game.dir.File("user").c_str(), 0755);

  const GameRunResult r = RunWithFault(
      game, StepScript({{4, "key Escape"}}),
      "--fixed-dt 0.02 --width 320 --height 180 --frames 40 --frame-stats", BecomeNobody);
  if (r.status == -2) GTEST_SKIP() << "cannot run the game as an unprivileged user";
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FramesRun(r), 5) << "the game should quit on the frame after Escape\n" << r.output;
  for (const char* file : {"highscore", "messages", "players"}) {
    const std::string failure = game.dir.File("user/") + file + ": " + std::strerror(EACCES);
    EXPECT_NE(r.output.find(failure), std::string::npos)
        << "no message for " << file << " saying why\n"
        << r.output;
  }
  EXPECT_EQ(game.dir.Read("user/players"), players);
  EXPECT_EQ(game.dir.Read("user/highscore"), scores);
  EXPECT_EQ(Entries(game.dir.File("user")),
            (std::set<std::string>{"highscore", "options.txt", "players"}));
}

// A write past the limit fails with "File too large" and is reported like any other
// failed save; the signal the limit sends must not end the game with its saves half done.
TEST(SaveRun, AFileSizeLimitFailsTheLargeSavesAndQuitsCleanly) {
  GameData game;
  game.AddSprint("sprint");
  const std::string players = "*[name]Ann[avatar]avatar01.png[unlocked] c1[active]1\n";
  std::string scores;  // some 600 bytes, the eight a course keeps: past the limit
  for (int i = 0; i < 8; ++i) {
    scores += "*[group] default [course] sprint [plyr] Ann [pts] " + std::to_string(200 - i) +
              " [herr] 3 [time] 31.5\n";
  }
  game.dir.Write("user/players", players);
  game.dir.Write("user/highscore", scores);

  const GameRunResult r = RunWithFault(
      game, StepScript({{4, "key Escape"}}),
      "--fixed-dt 0.02 --width 320 --height 180 --frames 40 --frame-stats", FileSizeLimit(512));
  if (r.status == -2) GTEST_SKIP() << "cannot limit the size of the files written";
  ASSERT_EQ(r.status, 0) << "the game should quit normally, not be ended by SIGXFSZ\n" << r.output;
  EXPECT_EQ(FramesRun(r), 5) << r.output;
  const std::string failure = "could not save " + game.dir.File("user/highscore") +
                              ": write failed, " + std::strerror(EFBIG);
  EXPECT_NE(r.output.find(failure), std::string::npos) << "no message saying why\n" << r.output;
  EXPECT_EQ(game.dir.Read("user/highscore"), scores);
  EXPECT_EQ(game.dir.Read("user/players"), players) << "a small save should still be written";
  EXPECT_EQ(Entries(game.dir.File("user")),
            (std::set<std::string>{"highscore", "lock", "messages", "options.txt", "players"}))
      << "no temporary file should be left";
}

// A race log that is a pipe nobody reads, or one somebody does, would hold the game up or
// mix its lines into another program's input: the game refuses it before the race, with
// one message, and quits with status 1.
TEST(RaceLogRun, APipeAsTheRaceLogIsRefusedAtOnce) {
  GameData game;
  game.AddSprint("sprint");
  const std::string log = game.dir.File("race.csv");
  ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
  const GameRunResult r =
      game.Run("",
               "--practice default/sprint --fixed-dt 0.02 --width 160 --height 90 "
               "--frames 40 --race-log " +
                   log);
  EXPECT_EQ(r.status, 1) << r.output;
  const std::string refusal =
      "glissade: cannot write the race log " + log + ": not a regular file\n";
  EXPECT_NE(r.output.find(refusal), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("race log", r.output.find(refusal) + refusal.size()), std::string::npos)
      << "the refusal should be said once\n"
      << r.output;
}

}  // namespace
