// A data folder for races: fixture courses, one snow type of friction 0.1 (ice of 0 where
// asked), the usual object types, and a one-ball character.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "support/course_fixture.h"

struct RaceFixture : CourseFixture {
  RaceFixture() {
    data.Write("terrains/terrains.lst",
               "*[col]255 255 255[friction]0.1[depth]0.02\n*[col]0 0 255[friction]0\n");
    data.Write("char/characters.lst", "*[name]Ball[dir]ball\n");
    data.Write("char/ball/shape.lst",
               "*[node]1[par]0[vis]1[order]045[trans]0 0 -0.1[scale]0.3 0.3 0.3\n");
  }

  // A straight slope, width 30 and length 400 (grid 31 x 401), finish at `finish`.
  void AddSlope(
      const std::string& dir, double finish = 380, bool keyframe = false,
      const std::function<Pixel(int, int)>& elev = [](int, int) { return Grey(127); },
      const std::function<Pixel(int, int)>& terrain = nullptr) {
    std::string dim = "*[width]30[length]400[play_width]24[play_length]" + std::to_string(finish) +
                      "[angle]14[scale]10[startx]15[starty]2[env]frv[use_keyframe]" +
                      (keyframe ? "1" : "0") + "[finish_brake]20\n";
    AddCourse(dir, 31, 401, dim, elev, terrain);
    data.Write("courses/default/" + dir + "/items.lst", items_);
  }

  // Objects placed by grid column and row (metres across and down the course).
  void AddItem(const std::string& type, int column, int row, double height = 1, double diam = 1) {
    items_ += "*[name]" + type + "[x]" + std::to_string(30 - column) + "[z]" +
              std::to_string(400 - row) + "[height]" + std::to_string(height) + "[diam]" +
              std::to_string(diam) + "\n";
  }

  std::string items_;
};

struct SimLine {
  long frame;
  double time, x, y, z, vx, vy, vz, speed;
  int herring, airborne, finished;
};

inline std::vector<SimLine> ParseSimOutput(const std::string& csv) {
  std::vector<SimLine> lines;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    SimLine s{};
    std::sscanf(line.c_str(), "%ld,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%d,%d,%d", &s.frame, &s.time,
                &s.x, &s.y, &s.z, &s.vx, &s.vy, &s.vz, &s.speed, &s.herring, &s.airborne,
                &s.finished);
    lines.push_back(s);
  }
  return lines;
}
