/*
 * Gives the process one temporary folder, under /dev/shm when that exists, with data and user
 * subfolders. The game's data folder and user settings are pointed at it. Get creates the single
 * instance on first use. Paths are plain string joins under root_, and WriteData and WriteUser
 * create any missing parent folders before overwriting the file.
 */
#include "fuzz/fuzz_workspace.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/settings.h"

FuzzWorkspace& FuzzWorkspace::Get() {
  static FuzzWorkspace workspace;
  return workspace;
}

FuzzWorkspace::FuzzWorkspace() {
  // A memory-backed folder where there is one: the fuzzer writes a file for every input.
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / "glissade-fuzz-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in pattern in place, which is why it gets the string's writable
  // buffer.
  root_ = mkdtemp(pattern.data());
  std::filesystem::create_directories(root_ + "/data");
  std::filesystem::create_directories(root_ + "/user");
  SetDataFolders(root_ + "/data");
  g_settings.user_dir = root_ + "/user";
  g_settings.options_file = UserPath("options.txt");
}

FuzzWorkspace::~FuzzWorkspace() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ec);
}

std::string FuzzWorkspace::DataPath(const std::string& relative) const {
  return root_ + "/data/" + relative;
}

std::string FuzzWorkspace::UserPath(const std::string& relative) const {
  return root_ + "/user/" + relative;
}

namespace {

void WriteFile(const std::string& path, std::string_view bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // trunc matters because a shorter input must not keep the tail of the previous file.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void FuzzWorkspace::WriteData(const std::string& relative, std::string_view bytes) const {
  WriteFile(DataPath(relative), bytes);
}

void FuzzWorkspace::WriteUser(const std::string& relative, std::string_view bytes) const {
  WriteFile(UserPath(relative), bytes);
}
