// The folders a fuzz entry writes its input into: one data folder and one user folder per
// process, under the system's temp folder, removed when the process ends.
#pragma once

#include <string>
#include <string_view>

class FuzzWorkspace {
 public:
  // The one workspace of the process; the first call creates it and points g_settings at
  // its folders.
  static FuzzWorkspace& Get();
  std::string DataPath(const std::string& relative) const;
  std::string UserPath(const std::string& relative) const;
  // Replaces a file of the data (or user) folder with `bytes`, creating its folders.
  void WriteData(const std::string& relative, std::string_view bytes) const;
  void WriteUser(const std::string& relative, std::string_view bytes) const;
  const std::string& Root() const { return root_; }
  ~FuzzWorkspace();

 private:
  FuzzWorkspace();
  std::string root_;
};
