// Small courses written on the fly: a data folder with terrain types, object types, one
// group "default" and courses whose pictures the test describes pixel by pixel.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/settings.h"
#include "support/pixels.h"
#include "support/temp_dir.h"
#include "world/catalogue.h"
#include "world/course.h"

struct Pixel {
  std::uint8_t r, g, b;
};

class CourseFixture {
 public:
  CourseFixture() {
    SetupFolders(data.Path(), data.File("user"));
    data.Write("terrains/terrains.lst",
               "*[texture]snow.png[col]255 255 255[friction]0.35[depth]0.02[part]1\n"
               "*[texture]ice.png[col]0 0 255[friction]0.05\n"
               "*[texture]rock.png[col]128 128 128[friction]0.8\n");
    data.Write("objects/object_types.lst",
               "*[name]herring[texture]herring.png[snap]1\n"
               "*[name]tree[texture]tree.png[coll]1\n"
               "*[name]flag[texture]flag.png[usenorm]1[norm]0 0 2\n"
               "*[name]spruce[texture]tree.png[coll]1\n"
               "*[name]marker[texture]flag.png\n"
               "*[name]pine[texture]tree.png[coll]1\n");
    data.Write("env/environment.lst", "*[location]frv\n*[location]alp[high_res]1\n");
    data.Write("courses/groups.lst", "*[dir]default\n");
  }

  // Writes course `dir` with nx x ny pictures; each picture function gives the pixel of
  // image column x and row y (from the top).
  void AddCourse(const std::string& dir, int nx, int ny, const std::string& dim,
                 const std::function<Pixel(int, int)>& elev,
                 const std::function<Pixel(int, int)>& terrain = nullptr,
                 const std::function<Pixel(int, int)>& trees = nullptr) {
    std::string folder = "courses/default/" + dir + "/";
    data.Write(folder + "course.dim", dim);
    WriteImage(folder + "elev.png", nx, ny, elev);
    WriteImage(
        folder + "terrain.png", nx, ny, terrain ? terrain : [](int, int) {
          return Pixel{255, 255, 255};
        });
    WriteImage(
        folder + "trees.png", nx, ny, trees ? trees : [](int, int) {
          return Pixel{0, 0, 0};
        });
    courses += "*[name]" + dir + "[dir]" + dir + "\n";
    data.Write("courses/default/courses.lst", courses);
  }

  void WriteImage(const std::string& name, int w, int h, const std::function<Pixel(int, int)>& f) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        Pixel p = f(x, y);
        px.insert(px.end(), {p.r, p.g, p.b, 255});
      }
    }
    std::filesystem::create_directories(std::filesystem::path(data.File(name)).parent_path());
    WritePng(data.File(name), w, h, px);
  }

  // Reads the catalogues of the fixture and loads course `dir` of group "default" afresh.
  bool LoadNamed(const std::string& dir, CourseLoadSettings& settings) {
    LoadCatalogue();
    g_course = CourseWorld{};
    CourseGroup* group = CurrentCourseGroup();
    auto it = group->index.find(dir);
    return it != group->index.end() && LoadCourse(group->courses[it->second], settings);
  }

  TempDir data;
  std::string courses;
};

inline Pixel Grey(int v) {
  auto b = static_cast<std::uint8_t>(v);
  return {b, b, b};
}
