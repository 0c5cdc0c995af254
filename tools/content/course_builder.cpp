// Courses from their designs in content/courses/<group>/<dir>.course (see
// course_design.cpp for the records): the elevation, terrain and tree pictures,
// "items.lst", "course.dim", a preview, and "route.lst", the route's lanes and the
// herring's purpose, which the course checker and its riders read (the game does not).
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content_tool.h"
#include "course_design.h"
#include "data/sp_list.h"

namespace {

// Colours of "terrain.png" as content/terrains/terrains.lst gives them, and of "trees.png"
// for the object types that picture can hold (the first eight of object_types.lst).
const std::map<std::string, Rgba> kTerrainColor = {{"snow", Hex(0xFFFFFF)},
                                                   {"packed", Hex(0xB4C8FF)},
                                                   {"ice", Hex(0x0078FF)},
                                                   {"rock", Hex(0x808080)}};
const std::map<std::string, Rgba> kTreeColor = {
    {"herring", Hex(0x0000FF)},    {"flag", Hex(0xC22828)}, {"gate", Hex(0x808000)},
    {"checkpoint", Hex(0xFFFF00)}, {"post", Hex(0xFF80FF)}, {"spruce", Hex(0xFFFFFF)},
    {"fir", Hex(0xFF6000)},        {"shrub", Hex(0x00FF00)}};

// A view from above the start down the course, ray-marched over the relief.
Canvas Preview(const CourseDesign& c) {
  const int w = 256, h = 192;
  const double slope = std::tan(c.angle * M_PI / 180);
  std::vector<double> treeTop(c.relief.size(), -1);
  for (const auto& o : c.objects) {
    if (o.type == "spruce" || o.type == "fir" || o.type == "shrub")
      treeTop[static_cast<std::size_t>(o.r) * c.nx + o.c] = o.height;
  }
  auto ground = [&](double x, double z, std::size_t* index) {
    int col = std::clamp(static_cast<int>(x), 0, c.nx - 1),
        r = std::clamp(static_cast<int>(z), 0, c.ny - 1);
    *index = static_cast<std::size_t>(r) * c.nx + col;
    return c.relief[*index] - z * slope;
  };
  Canvas out(w, h);
  const double camX = c.startx, camZ = -30, camY = 42;
  out.Paint([&](float px, float py) {
    double dx = (px / w - 0.5) * 1.2, dy = -(py / h - 0.5) * 0.9 - 0.42, dz = 1;
    double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    dx /= len, dy /= len, dz /= len;
    Rgba sky =
        Mix(Hex(0xCFE3F5), Hex(0x5D8FCB), std::clamp(static_cast<float>(dy + 0.3) * 2, 0.0f, 1.0f));
    for (double t = 1; t < 900; t += 0.5 + t * 0.01) {
      double x = camX + dx * t, y = camY + dy * t, z = camZ + dz * t;
      if (z < 0 || x < 0 || x > c.width || z > c.length) continue;
      std::size_t i;
      double g = ground(x, z, &i);
      bool inTree = treeTop[i] > 0 && y < g + treeTop[i] * 1.6;
      if (y > g && !inTree) continue;
      std::size_t j;
      double gx = ground(x + 1, z, &j) - g, gz = ground(x, z + 1, &j) - g;
      float light = static_cast<float>(std::clamp(0.75 - 0.35 * gx + 0.25 * gz, 0.35, 1.1));
      Rgba base = inTree                     ? Hex(0x245C3A)
                  : c.terrain[i] == "ice"    ? Hex(0x9CCDEB)
                  : c.terrain[i] == "rock"   ? Hex(0x77736C)
                  : c.terrain[i] == "packed" ? Hex(0xE4ECF8)
                                             : Hex(0xF8FBFF);
      return Mix(Shade(base, light), Hex(0xDCE8F4), static_cast<float>(std::min(t / 700, 0.8)));
    }
    return sky;
  });
  return out;
}

std::string Fmt(double v) {
  return FloatToText(v, 1);
}

std::string CourseHeader(const CourseDesign& c) {
  return "*[width]" + Fmt(c.width) + "[length]" + Fmt(c.length) + "[play_width]" +
         Fmt(c.playWidth) + "[play_length]" + Fmt(c.playLength) + "[angle]" + Fmt(c.angle) +
         "[scale]" + Fmt(c.scale) + "[startx]" + Fmt(c.startx) + "[starty]" + Fmt(c.starty) +
         c.headerRest;
}

// The route in world coordinates (x across, z negative downhill) every 2 m, the jumps
// and forks, and every herring with its purpose.
std::string RouteList(const CourseDesign& c) {
  std::string text = "# The route of the course, for the course checker: world x and z.\n";
  for (int r = 0; r < c.ny; r += 2) {
    const RouteRow& row = c.route[static_cast<std::size_t>(r)];
    for (int i = 0; i < row.count; ++i) {
      text += "*[lane]" +
              std::string(row.count == 1 ? "main"
                          : i == 0       ? "left"
                                         : "right") +
              "[z]" + Fmt(-r) + "[x]" + Fmt(row.lanes[i].x) + "[half]" + Fmt(row.lanes[i].half) +
              "\n";
    }
  }
  for (std::size_t j = 0; j < c.jumps.size(); ++j) {
    text += "*[jump]" + std::to_string(j + 1) + "[lip]" + Fmt(-c.jumps[j].lip) + "[land]" +
            Fmt(-(c.jumps[j].lip + c.jumps[j].landing)) + "\n";
  }
  for (const Fork& f : c.forks) text += "*[fork][from]" + Fmt(-f.from) + "[to]" + Fmt(-f.to) + "\n";
  for (const Placed& o : c.objects) {
    if (o.type != "herring") continue;
    text += "*[herring][x]" + std::to_string(o.c) + "[z]" + std::to_string(-o.r) + "[tag]" + o.tag +
            "\n";
  }
  return text;
}

void WriteCourse(const Tool& tool, const std::string& group, const CourseDesign& c) {
  const std::string folder = "courses/" + group + "/" + c.dir + "/";
  Canvas elev(c.nx, c.ny), terrain(c.nx, c.ny), trees(c.nx, c.ny, Rgba{0, 0, 0, 1});
  for (int r = 0; r < c.ny; ++r) {
    for (int col = 0; col < c.nx; ++col) {
      std::size_t i = static_cast<std::size_t>(r) * c.nx + col;
      // The pictures lie on the grid mirrored left-right: grid column col is picture column
      // nx-1-col.
      float red =
          static_cast<float>(std::clamp(127 + c.relief[i] / c.scale * 255, 0.0, 255.0) / 255);
      elev.At(c.nx - 1 - col, r) = Rgba{red, red, red, 1};
      terrain.At(c.nx - 1 - col, r) = kTerrainColor.at(c.terrain[i]);
    }
  }
  std::string items;
  for (const auto& o : c.objects) {
    if (auto it = kTreeColor.find(o.type); it != kTreeColor.end())
      trees.At(c.nx - 1 - o.c, o.r) = it->second;
    std::string line = "*[name]" + o.type;
    SPSetInt(line, "x", c.nx - 1 - o.c);
    SPSetInt(line, "z", c.ny - 1 - o.r);
    items += line + "[height]" + Fmt(o.height) + "[diam]" + Fmt(o.diam) + "\n";
  }
  tool.Save(elev, folder + "elev.png");
  tool.Save(terrain, folder + "terrain.png");
  tool.Save(trees, folder + "trees.png");
  tool.Save(Preview(c), folder + "preview.png");
  tool.WriteText(folder + "items.lst", items);
  tool.WriteText(folder + "course.dim", CourseHeader(c) + "\n" + c.text + "\n");
  tool.WriteText(folder + "route.lst", RouteList(c));
}

}  // namespace

void WriteCourses(const Tool& tool) {
  tool.CopySource("courses/groups.lst", "courses/groups.lst");
  if (!tool.coursesOnly)
    tool.CopySource("courses/events.lst", "courses/events.lst");  // the cups over these courses
  CSPList groups;
  groups.AddText(tool.ReadSource("courses/groups.lst"));
  for (const auto& g : groups) {
    std::string group = SPGetString(g, "dir", "");
    tool.CopySource("courses/" + group + "/courses.lst", "courses/" + group + "/courses.lst");
    CSPList courses;
    courses.AddText(tool.ReadSource("courses/" + group + "/courses.lst"));
    std::uint64_t seed = 1;
    for (const auto& line : courses) {
      std::string dir = SPGetString(line, "dir", "");
      CourseDesign c;
      std::string error;
      if (!ReadCourseDesign(dir, tool.ReadSource("courses/" + group + "/" + dir + ".course"), c,
                            error)) {
        tool.Fail(error);
      }
      ShapeCourse(c, static_cast<unsigned>(seed++ * 7919));
      WriteCourse(tool, group, c);
    }
  }
}
