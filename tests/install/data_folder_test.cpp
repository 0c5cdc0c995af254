// Where the game looks for its data, from the folder its program lies in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/launch_options.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// One case: folders and files to create under a fresh root, the program's folder, and the folder
// DefaultDataFolder must return, all relative to that root.
struct Layout {
  const char* name;
  std::vector<std::string> folders;  // made under the temporary root
  std::vector<std::string> files;
  std::string programFolder;  // relative to the root
  std::string expected;       // relative to the root
};

// The installed share/glissade/data beside the program's parent wins even over a data folder next
// to the program. A regular file at that path does not count. With neither present, the program
// folder's data path is returned even though it does not exist.
TEST(DataFolder, FollowsTheInstalledLayoutThenTheBuildTree) {
  const std::vector<Layout> layouts = {
      {"installed",
       {"usr/bin", "usr/share/glissade/data"},
       {},
       "usr/bin",
       "usr/share/glissade/data"},
      {"build tree", {"build/data"}, {}, "build", "build/data"},
      {"installed beside a stray data/",
       {"opt/bin/data", "opt/share/glissade/data"},
       {},
       "opt/bin",
       "opt/share/glissade/data"},
      {"nothing there: the build tree's name", {"empty/bin"}, {}, "empty/bin", "empty/bin/data"},
      {"a file where the installed folder belongs",
       {"odd/bin/data", "odd/share/glissade"},
       {"odd/share/glissade/data"},
       "odd/bin",
       "odd/bin/data"},
  };
  for (const Layout& l : layouts) {
    // A new root per case, so no case sees another case's folders.
    TempDir root;
    for (const auto& f : l.folders) fs::create_directories(root.File(f));
    for (const auto& f : l.files) root.Write(f, "not a folder");
    EXPECT_EQ(DefaultDataFolder(root.File(l.programFolder)), root.File(l.expected)) << l.name;
  }
}

TEST(DataFolder, ProgramFolderIsTheFolderOfThisVeryProgram) {
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/') << folder;
  // fs::equivalent also requires both paths to exist.
  EXPECT_TRUE(fs::equivalent(folder, fs::canonical("/proc/self/exe").parent_path())) << folder;
}

}  // namespace
