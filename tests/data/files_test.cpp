#include "data/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/message_log.h"
#include "data/sp_list.h"
#include "support/temp_dir.h"

namespace {

bool RunningAsRoot() {
  return geteuid() == 0;
}

TEST(AtomicSave, ReplacesTheFileWholeAndLeavesNoTemporary) {
  TempDir dir;
  dir.Write("players", "old contents\n");
  ASSERT_TRUE(WriteFileAtomic(dir.File("players"), "new contents\n", "unable to open "));
  EXPECT_EQ(dir.Read("players"), "new contents\n");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) entries += e.exists();
  EXPECT_EQ(entries, 1);
}

TEST(AtomicSave, FailureKeepsTheOldFileAndIsReported) {
  TempDir dir;
  dir.Write("sub/options.txt", "  [fullscreen] 0\n");
  // A folder that cannot be written to: the temporary file cannot be created. Root
  // ignores folder permissions, so there a path under a regular file stands in for it.
  std::string target = dir.File("sub/options.txt");
  if (RunningAsRoot()) {
    target = dir.File("sub/options.txt/inner");
  } else {
    chmod(dir.File("sub").c_str(), 0500);
  }
  ClearMessageLog();
  CSPList list;
  list.Add("  [fullscreen] 1");
  EXPECT_FALSE(list.Save(target));
  chmod(dir.File("sub").c_str(), 0700);
  EXPECT_EQ(dir.Read("sub/options.txt"), "  [fullscreen] 0\n");
  ASSERT_GE(MessageLog().Count(), 1u);
  EXPECT_EQ(MessageLog().Line(0), "CSPList::Save - unable to open " + target + ": " +
                                      std::strerror(RunningAsRoot() ? ENOTDIR : EACCES));
}

// A save killed half-way leaves its temporary behind; the next save of the same file
// removes it, and nothing else: not another file's temporary, not a name that only looks
// like one, and not the temporary of a save still under way (it holds a lock on it).
TEST(AtomicSave, TheNextSaveRemovesTheTemporariesOfDeadSaves) {
  TempDir dir;
  struct Case {
    const char* name;
    bool removed;
  } cases[] = {
      {"players.tmp-a1B2c3", true},   {"players.tmp-zzzzzz", true},
      {"players.tmp-a1B2c", false},   {"players.tmp-a1B2c3d", false},
      {"players.tmp-", false},        {"highscore.tmp-a1B2c3", false},
      {"xplayers.tmp-a1B2c3", false}, {"players.tmp-locked", false},
  };
  for (const auto& c : cases) dir.Write(c.name, "half a save");
  int busy = open(dir.File("players.tmp-locked").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(flock(busy, LOCK_EX), 0);
  ASSERT_TRUE(WriteFileAtomic(dir.File("players"), "whole\n", "unable to open "));
  close(busy);
  EXPECT_EQ(dir.Read("players"), "whole\n");
  for (const auto& c : cases) {
    EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), !c.removed) << c.name;
  }
}

TEST(AtomicSave, AFailedWriteIsAFailureNotASuccess) {
  TempDir dir;
  dir.Write("highscore", "old\n");
  // Files may not grow past 8 bytes: the write of the new contents fails part-way.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 8;
  setrlimit(RLIMIT_FSIZE, &small);
  ClearMessageLog();
  bool saved_ok = WriteFileAtomic(dir.File("highscore"), std::string(100, 'x'), "unable to open ");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(dir.Read("highscore"), "old\n");
  ASSERT_GE(MessageLog().Count(), 1u);
  EXPECT_NE(MessageLog().Line(0).find("write failed"), std::string::npos);
}

TEST(Files, ExistenceAndFolders) {
  TempDir dir;
  EXPECT_TRUE(FileExists(dir.Path()));
  EXPECT_FALSE(FileExists(dir.File("nothing")));
  EXPECT_TRUE(MakeDirectories(dir.File("a/b/c")));
  EXPECT_TRUE(FileExists(dir.File("a/b/c")));
  dir.Write("plain", "x");
  EXPECT_FALSE(MakeDirectories(dir.File("plain/sub")));
  EXPECT_EQ(JoinPath("/data", "textures.lst"), "/data/textures.lst");
}

// Anything but a regular file where a file is expected is refused at once, with the path
// and the reason; a pipe must not wait for a writer.
TEST(Files, OnlyRegularFilesOfABoundedSizeAreRead) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  std::filesystem::create_directories(dir.File("folder"));
  dir.Write("big", std::string(100, 'x'));
  dir.Write("small", "abc");
  struct Case {
    const char* name;
    bool read;
    std::string message;
  } cases[] = {
      {"pipe", false, "not a regular file, not read: " + dir.File("pipe")},
      {"folder", false, "not a regular file, not read: " + dir.File("folder")},
      {"big", false, dir.File("big") + " is too large to read: 100 bytes, at most 99"},
      {"missing", false, ""},
      {"small", true, ""},
  };
  for (const auto& c : cases) {
    ClearMessageLog();
    std::string text = "before";
    EXPECT_EQ(ReadWholeFile(dir.File(c.name), text, 99), c.read) << c.name;
    EXPECT_EQ(text, c.read ? "abc" : "before") << c.name;
    if (c.message.empty()) {
      EXPECT_EQ(MessageLog().Count(), 0u) << c.name;
    } else {
      ASSERT_EQ(MessageLog().Count(), 1u) << c.name;
      EXPECT_EQ(MessageLog().Line(0), c.message);
    }
  }
}

// A file the game writes as it goes (the race log) must be a regular file: a pipe, with or
// without a reader, and a folder are refused at once with the reason; a file already there
// is emptied.
TEST(Files, OnlyRegularFilesAreCreatedForWriting) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(dir.File("read pipe").c_str(), 0600), 0);
  const int reader = open(dir.File("read pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::filesystem::create_directories(dir.File("folder"));
  dir.Write("old", "earlier contents");
  struct Case {
    std::string name;
    std::string why;  // empty: created
  } cases[] = {
      {"new", ""},
      {"old", ""},
      {"pipe", "not a regular file"},
      {"read pipe", "not a regular file"},
      {"folder", "not a regular file"},
      {"missing/new", std::strerror(ENOENT)},
  };
  for (const auto& c : cases) {
    std::string why = "before";
    const int fd = CreateRegularFile(dir.File(c.name), why);
    EXPECT_EQ(fd >= 0, c.why.empty()) << c.name;
    if (fd < 0) {
      EXPECT_EQ(why, c.why) << c.name;
      continue;
    }
    EXPECT_EQ(write(fd, "x", 1), 1) << c.name;
    close(fd);
    EXPECT_EQ(dir.Read(c.name), "x") << c.name;
  }
  close(reader);
}

TEST(Files, AListFileThatIsAPipeIsReportedAndLeftEmpty) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("courses.lst").c_str(), 0600), 0);
  ClearMessageLog();
  CSPList list;
  EXPECT_FALSE(list.Load(dir.Path(), "courses.lst"));
  EXPECT_EQ(list.Count(), 0u);
  ASSERT_EQ(MessageLog().Count(), 2u);
  EXPECT_EQ(MessageLog().Line(0), "not a regular file, not read: " + dir.File("courses.lst"));
  EXPECT_EQ(MessageLog().Line(1), "CSPList::Load - unable to open " + dir.File("courses.lst"));
}

// A user file kept elsewhere through a symbolic link stays a link; the file it points to
// takes the new contents.
TEST(AtomicSave, ASymbolicLinkStaysALinkAndItsFileIsReplaced) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link -> what it points to
    std::string file;                                        // the file finally written
  } cases[] = {
      {"absolute", {{"players", "@/kept/players"}}, "kept/players"},
      {"relative", {{"players", "kept/players"}}, "kept/players"},
      {"chain", {{"players", "kept/middle"}, {"kept/middle", "players.real"}}, "kept/players.real"},
      {"dangling", {{"players", "kept/new"}}, "kept/new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directories(dir.File("kept"));
    if (std::string(c.name) != "dangling") dir.Write(c.file, "old\n");
    for (const auto& [link, to] : c.links) {
      const std::string target = to[0] == '@' ? dir.Path() + to.substr(1) : to;
      std::filesystem::create_symlink(target, dir.File(link));
    }
    ASSERT_TRUE(WriteFileAtomic(dir.File("players"), "new\n", "unable to open "));
    for (const auto& link : c.links) {
      EXPECT_TRUE(std::filesystem::is_symlink(dir.File(link.first))) << link.first;
    }
    EXPECT_EQ(dir.Read(c.file), "new\n");
  }
}

}  // namespace
