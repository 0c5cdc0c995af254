// A save that cannot be written — a folder the game may not write to, a disk that fills up
// part-way — loses nothing and says so: the old file stays whole, no temporary is left,
// the saver returns false and one message names the file and the reason.
//
// Each save runs in a forked child that first takes on the fault: an unprivileged user
// (the tests may run as root, whom folder permissions do not stop) or a limit on the size
// of the files it writes (with SIGXFSZ ignored, so that a write past it fails with EFBIG).
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/message_log.h"
#include "data/sp_list.h"
#include "save_versions.h"
#include "support/child_process.h"
#include "support/reset_globals.h"
#include "support/temp_dir.h"

namespace {

constexpr rlim_t kFileSizeLimit = 1024;  // bytes

// What happened in the child: whether the fault could be set up, what the save returned
// and the message log it left.
struct ChildSave {
  bool faultApplied = false;
  bool saved = true;
  std::vector<std::string> messages;
};

// Runs `save` in a child after `fault`, which returns false if it could not be applied.
ChildSave SaveInChild(const std::function<bool()>& fault, const std::function<bool()>& save) {
  const std::string report = ReportFromChild([&] {
    std::string lines = "-";
    if (fault()) {
      ClearMessageLog();
      lines = save() ? "1" : "0";
      for (const auto& line : MessageLog()) lines += "\n" + line;
    }
    return lines;
  });
  ChildSave result;
  if (report.empty() || report[0] == '-') return result;
  result.faultApplied = true;
  result.saved = report[0] == '1';
  for (std::size_t at = report.find('\n'); at != std::string::npos;) {
    const std::size_t next = report.find('\n', at + 1);
    result.messages.push_back(report.substr(at + 1, next - at - 1));
    at = next;
  }
  return result;
}

// Files may grow to 1 KiB: every version of every user file is larger, so its write stops
// part-way.
bool LimitFileSize() {
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = kFileSizeLimit;
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

struct Fault {
  const char* name;
  bool (*apply)();
  int error;  // what the save fails with
};

const Fault kFaults[] = {
    {"read-only folder", BecomeNobody, EACCES},
    {"full disk", LimitFileSize, EFBIG},
};

class SaveFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameGlobals();
    SetMessageOutput(stderr);
    // Root's folder, open to everyone for reading only.
    std::filesystem::create_directories(dir_.File("user"));
    chmod(dir_.Path().c_str(), 0755);
    chmod(dir_.File("user").c_str(), 0755);
    SaveVersions::UseFolder(dir_.File("user"));
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.File("user"))) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }
  TempDir dir_;
  const SaveVersions versions_;
};

TEST_F(SaveFailure, TheOldFileStaysWholeAndOneMessageSaysWhy) {
  for (const Fault& fault : kFaults) {
    for (UserFile file : kUserFiles) {
      const std::string name = UserFileName(file);
      SCOPED_TRACE(name + " on a " + fault.name);
      for (const std::string& entry : Entries())
        std::filesystem::remove(dir_.File("user/" + entry));
      ASSERT_TRUE(versions_.Save(file, 0));
      const std::string before = dir_.Read("user/" + name);
      ASSERT_FALSE(before.empty());
      ASSERT_GT(before.size(), kFileSizeLimit) << "too small to be cut by the size limit";

      const ChildSave child = SaveInChild(fault.apply, [&] { return versions_.Save(file, 1); });
      if (!child.faultApplied) GTEST_SKIP() << "could not set up the " << fault.name;
      EXPECT_FALSE(child.saved) << "a save that was not written reported success";
      EXPECT_EQ(dir_.Read("user/" + name), before);
      EXPECT_EQ(versions_.Loaded(file), 0);
      EXPECT_EQ(Entries(), std::vector<std::string>{name}) << "a temporary was left behind";
      ASSERT_EQ(child.messages.size(), 1u) << ::testing::PrintToString(child.messages);
      const std::string& message = child.messages[0];
      EXPECT_NE(message.find(SaveVersions::Path(file)), std::string::npos) << message;
      EXPECT_NE(message.find(std::strerror(fault.error)), std::string::npos) << message;
    }
  }
}

}  // namespace
