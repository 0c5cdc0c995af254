// Runs of the real game binary, headless and scripted, on a data folder made of the
// shipped one with fixture courses in place of the shipped courses.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "render/texture.h"
#include "support/pixels.h"
#include "support/temp_dir.h"

struct GameRunResult {
  int status = -1;     // exit status, -1 when the game did not exit normally
  std::string output;  // standard output and error
};

struct Screenshot {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top
  bool Load(const std::string& path) { return DecodeImage(path, width, height, rgba); }
  Rgba At(int x, int y) const {
    const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
  }
};

// A script from (frame, line) pairs; "key K" is a press and its release a frame later.
inline std::string StepScript(const std::vector<std::pair<int, std::string>>& steps) {
  std::string s = "0 move 5 5\n";
  for (const auto& [frame, what] : steps) {
    if (what.rfind("key ", 0) == 0) {
      s += std::to_string(frame) + " press " + what.substr(4) + "\n";
      s += std::to_string(frame + 1) + " release " + what.substr(4) + "\n";
    } else {
      s += std::to_string(frame) + " " + what + "\n";
    }
  }
  return s;
}

// Frames the game ran before it quit (from the frame statistics line), -1 without one.
inline long FramesRun(const GameRunResult& r) {
  const auto at = r.output.find("frame-stats: frames ");
  if (at == std::string::npos) return -1;
  return std::atol(r.output.c_str() + at + 20);
}

class GameData {
 public:
  GameData() {
    namespace fs = std::filesystem;
    fs::create_directories(dir.File("data"));
    for (const char* part : {"char", "env", "fonts", "music", "objects", "players", "sounds",
                             "terrains", "textures", "translations"}) {
      fs::create_directory_symlink(fs::path(GLISSADE_DATA_DIR) / part,
                                   dir.File("data/" + std::string(part)));
    }
    fs::create_symlink(fs::path(GLISSADE_DATA_DIR) / "credits.lst", dir.File("data/credits.lst"));
    dir.Write("data/courses/groups.lst", "*[dir]default\n");
    dir.Write("data/courses/events.lst", "");  // no cups unless a test writes some
    dir.Write("user/options.txt", "");
  }

  // A straight slope of 30 x 200 m at 14 degrees, the finish `finish` metres down, on
  // snow, with a herring line down the middle and a reset marker near the top. With
  // `runOut` the rider brakes past the finish line by `finishBrake` times its speed there.
  // `moreItems` are further lines of the course's items.lst.
  void AddSprint(const std::string& name, double finish = 150, bool runOut = false,
                 double finishBrake = 20, const std::string& moreItems = "") {
    std::string folder = "data/courses/default/" + name + "/";
    dir.Write(folder + "course.dim",
              "*[width]30[length]200[play_width]24[play_length]" + std::to_string(finish) +
                  "[angle]14[scale]10[startx]15[starty]2[env]larchvale[use_keyframe]" +
                  (runOut ? "1" : "0") + "[finish_brake]" + std::to_string(finishBrake) + "\n");
    WriteFlat(folder + "elev.png", 127);
    WriteFlat(folder + "terrain.png", 255);
    WriteFlat(folder + "trees.png", 0);
    WriteFlat(folder + "preview.png", 200);
    std::string items = "*[name]checkpoint[x]15[z]190[height]2[diam]3\n";
    for (int row = 20; row < 190; row += 15) {
      items += "*[name]herring[x]15[z]" + std::to_string(200 - row) + "[height]1[diam]1\n";
    }
    dir.Write(folder + "items.lst", items + moreItems);
    courses_ += "*[name]" + name + "[dir]" + name + "\n";
    dir.Write("data/courses/default/courses.lst", courses_);
  }

  GameRunResult Run(const std::string& script, const std::string& args) const {
    dir.Write("script.txt", script);
    std::string command = std::string(GLISSADE_BINARY) + " --data-dir " + dir.File("data") +
                          " --user-dir " + dir.File("user") + " --script " +
                          dir.File("script.txt") + " " + args + " 2>&1";
    GameRunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
      result.output.append(buffer, n);
    }
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  TempDir dir;

 private:
  void WriteFlat(const std::string& name, int grey) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < 31 * 201; ++i) {
      auto v = static_cast<std::uint8_t>(grey);
      px.insert(px.end(), {v, v, v, 255});
    }
    WritePng(dir.File(name), 31, 201, px);
  }

  std::string courses_;
};
