// A save killed at any moment leaves every user file whole: the old version or the new
// one, never a mixture or a cut. A helper program saves the four user files over and over,
// alternating two versions, and is killed after a random delay, again and again; after
// each kill the game's loaders read every file back.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>

#include "data/message_log.h"
#include "save_versions.h"
#include "support/reset_globals.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

constexpr int kKills = 100;
constexpr unsigned kSeed = 20240611u;
constexpr int kMaxDelayMicroseconds = 30000;

// Starts the save loop on `folder`; returns its pid once it is about to save, or -1.
pid_t StartSaveLoop(const std::string& folder, int firstVersion, int firstFile) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string version = std::to_string(firstVersion), file = std::to_string(firstFile);
  char* argv[] = {const_cast<char*>(GLISSADE_SAVE_LOOP), const_cast<char*>(folder.c_str()),
                  version.data(), file.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, GLISSADE_SAVE_LOOP, &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  char started = 0;
  if (pid > 0 && read(out[0], &started, 1) != 1) {
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  close(out[0]);
  return pid;
}

// The folder's entries that are neither one of the four files nor one of their
// temporaries ("NAME.tmp-" and six characters); counts the temporaries.
std::set<std::string> StrangeEntries(const std::string& folder, int& temporaries) {
  std::set<std::string> strange;
  temporaries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    bool known = false;
    for (UserFile file : kUserFiles) {
      const std::string base = UserFileName(file);
      if (name == base) known = true;
      if (name.size() == base.size() + 11 && name.rfind(base + ".tmp-", 0) == 0) {
        known = true;
        ++temporaries;
      }
    }
    if (!known) strange.insert(name);
  }
  return strange;
}

TEST(SaveKillRun, EveryFileIsOneWholeVersionAfterEachKill) {
  ResetGameGlobals();
  SetMessageOutput(stderr);
  TempDir dir;
  SaveVersions::UseFolder(dir.Path());
  const SaveVersions versions;
  for (UserFile file : kUserFiles) ASSERT_TRUE(versions.Save(file, 0)) << UserFileName(file);

  std::printf("kill delays: seed %u, 0..%d microseconds\n", kSeed, kMaxDelayMicroseconds);
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> delay(0, kMaxDelayMicroseconds);
  std::map<std::string, int> seen;  // "players B" -> kills after which it held version B
  int killsWithTemporaries = 0, kills = 0;
  for (int round = 0; round < kKills; ++round) {
    const int wait = delay(random);
    const pid_t pid = StartSaveLoop(dir.Path(), round % 2, round / 2 % 4);
    ASSERT_GT(pid, 0) << "the save loop " << GLISSADE_SAVE_LOOP << " did not start";
    usleep(static_cast<useconds_t>(wait));
    kill(pid, SIGKILL);
    ++kills;
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the save loop stopped by itself (a save failed) before kill " << round;
    for (UserFile file : kUserFiles) {
      const int version = versions.Loaded(file);
      EXPECT_NE(version, -1) << UserFileName(file) << " is neither whole version after kill "
                             << round << " at " << wait << " microseconds";
      ++seen[std::string(UserFileName(file)) + (version == 0 ? " A" : version == 1 ? " B" : " ?")];
    }
    int temporaries = 0;
    EXPECT_EQ(StrangeEntries(dir.Path(), temporaries), std::set<std::string>{})
        << "after kill " << round;
    killsWithTemporaries += temporaries > 0;
    if (HasFailure()) break;
  }
  std::printf("%d kills, %d left a temporary file;", kills, killsWithTemporaries);
  for (const auto& [what, count] : seen) std::printf(" %s %d", what.c_str(), count);
  std::printf("\n");

  // Whatever temporaries the kills left, the next save of each file takes them away.
  for (UserFile file : kUserFiles) ASSERT_TRUE(versions.Save(file, 1)) << UserFileName(file);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"highscore", "last.rpl", "options.txt", "players"}));
}

}  // namespace
