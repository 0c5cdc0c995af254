// Courses from their designs in content/courses/<group>/<dir>.course (see
// course_design.cpp for the records): the elevation, terrain and tree pictures,
// "items.lst", "course.dim", a preview, and "route.lst", the route's lanes and the
// herring's purpose, which the course checker and its riders read (the game does not).
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content_tool.h"
#include "course_design.h"
#include "data/files.h"
#include "data/sp_list.h"

namespace {

// Colours of "terrain.png" as content/terrains/terrains.lst gives them, and of "trees.png"
// for the object types that picture can hold (the first eight of object_types.lst).
const std::map<std::string, Rgba> kTerrainColor = {
    {"snow", Hex(0xFFFFFF)}, {"packed", Hex(0xB4C8FF)}, {"ice", Hex(0x0078FF)},
    {"rock", Hex(0x808080)}, {"lip", Hex(0xFF963C)},    {"landing", Hex(0x3CC8FF)}};
const std::map<std::string, Rgba> kTreeColor = {
    {"herring", Hex(0x0000FF)},    {"flag", Hex(0xC22828)}, {"gate", Hex(0x808000)},
    {"checkpoint", Hex(0xFFFF00)}, {"post", Hex(0xFF80FF)}, {"spruce", Hex(0xFFFFFF)},
    {"fir", Hex(0xFF6000)},        {"shrub", Hex(0x00FF00)}};

// The colours of a course's location and light, from env/skies.lst and the light's
// light.lst; the defaults are a clear day.
struct PreviewLook {
  Rgba zenith = Hex(0x5D8FCB), horizon = Hex(0xCFE3F5), mountains = Hex(0x7888A0);
  Rgba fog = Hex(0xDCE8F4), ambient{0.45f, 0.5f, 0.6f, 1}, diffuse{1, 0.96f, 0.9f, 1};
  double fogEnd = 110;  // metres of the game's fog; the preview's reaches further
  bool stars = false;
};

Rgba RgbaOf(const std::string& line, const char* tag, const Rgba& def) {
  if (SPFindTag(line, tag) < 0) return def;
  const Vec3 v = SPGetVector3(line, tag, {1, 1, 1});
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z), 1};
}

PreviewLook ReadPreviewLook(const Tool& tool, const std::string& env, const std::string& light) {
  PreviewLook look;
  std::string text;
  if (ReadWholeFile(tool.sources + "/env/skies.lst", text)) {
    CSPList skies;
    skies.AddText(text);
    for (const auto& line : skies) {
      if (SPGetString(line, "location", "") != env || SPGetString(line, "light", "") != light)
        continue;
      look.zenith = RgbaOf(line, "zenith", look.zenith);
      look.horizon = RgbaOf(line, "horizon", look.horizon);
      look.mountains = RgbaOf(line, "mountains", look.mountains);
      look.stars = SPGetBool(line, "stars", false);
    }
  }
  if (ReadWholeFile(tool.sources + "/env/" + env + "/" + light + "/light.lst", text)) {
    CSPList lights;
    lights.AddText(text);
    for (const auto& line : lights) {
      const std::string which = SPGetString(line, "light", "");
      if (which == "fog") {
        look.fog = RgbaOf(line, "fogcol", look.fog);
        look.fogEnd = SPGetFloat(line, "fogend", 110);
      } else if (which == "0") {
        look.ambient = RgbaOf(line, "amb", look.ambient);
        look.diffuse = RgbaOf(line, "diff", look.diffuse);
      }
    }
  }
  return look;
}

Rgba Lit(const Rgba& base, const PreviewLook& look, float light) {
  return {base.r * std::min(1.0f, look.ambient.r + look.diffuse.r * light),
          base.g * std::min(1.0f, look.ambient.g + look.diffuse.g * light),
          base.b * std::min(1.0f, look.ambient.b + look.diffuse.b * light), 1};
}

// The colour of each object kind seen from afar, and how tall it stands over its height.
Rgba KindColour(const std::string& type) {
  static const std::map<std::string, Rgba> colours = {
      {"spruce", Hex(0x1F4A32)},     {"fir", Hex(0x2E6B3F)},        {"shrub", Hex(0x3C7A3A)},
      {"birch", Hex(0xC9C2B8)},      {"larch", Hex(0x9A5A2A)},      {"bare_tree", Hex(0x3A2E28)},
      {"snowy_bush", Hex(0xDDE6F2)}, {"boulder", Hex(0x606066)},    {"gate", Hex(0xD9432F)},
      {"finish", Hex(0x2A2C30)},     {"checkpoint", Hex(0x2F6FD9)}, {"herring", Hex(0x4A86B8)}};
  auto it = colours.find(type);
  return it != colours.end() ? it->second : Hex(0x7A4A30);  // a landmark
}

bool IsTree(const std::string& type) {
  static const std::set<std::string> trees = {"spruce", "fir",       "shrub",      "birch",
                                              "larch",  "bare_tree", "snowy_bush", "boulder"};
  return trees.count(type) > 0;
}

bool IsArch(const std::string& type) {
  return type == "gate" || type == "finish" || type == "checkpoint";
}

// Where the preview looks: the row a course names, else its first jump, fork or landmark,
// else a third of the way down.
double PreviewTarget(const CourseDesign& c) {
  if (c.previewAt >= 0) return c.previewAt;
  if (!c.jumps.empty()) return c.jumps.front().lip;
  if (!c.forks.empty()) return c.forks.front().from + 30;
  for (const Placed& o : c.objects) {
    if (!IsArch(o.type) && !IsTree(o.type) && o.height > 8) return o.r;  // a landmark
  }
  return c.length / 3;
}

// A view from above and behind the preview's target, down the course, ray-marched over
// the relief with its trees, arches and landmarks, in the colours of the course's place
// and light, fading into its fog and sky.
Canvas Preview(const CourseDesign& c, const PreviewLook& look) {
  const int w = 256, h = 192;
  const double slope = std::tan(c.angle * M_PI / 180);
  // Each ground point under an object keeps the object, so that trees stand as cones and
  // arches as their two posts.
  std::vector<const Placed*> what(c.relief.size(), nullptr);
  for (const auto& o : c.objects) {
    if (o.type == "post" || o.type == "flag") continue;  // too thin to show
    const bool landmark = !IsTree(o.type) && !IsArch(o.type) && o.type != "herring";
    const int reach = static_cast<int>(std::ceil(o.diam / (landmark ? 3 : 2)));
    for (int dr = -reach; dr <= reach; ++dr) {
      for (int dc = -reach; dc <= reach; ++dc) {
        const int col = o.c + dc, r = o.r + dr;
        if (col < 0 || r < 0 || col >= c.nx || r >= c.ny) continue;
        if (IsArch(o.type) && (std::abs(dc) < reach - 1 || std::abs(dr) > 0)) continue;
        what[static_cast<std::size_t>(r) * c.nx + col] = &o;
      }
    }
  }
  // Whether (x, y, z) lies in the object over ground point i standing on ground g: a cone
  // for the trees, a block for everything else.
  auto inside = [&](std::size_t i, double x, double y, double z, double g) {
    const Placed* o = what[i];
    if (o == nullptr) return false;
    const double up = y - g, tall = o->type == "herring" ? 0.6 : o->height;
    if (up > tall) return false;
    if (!IsTree(o->type)) return true;
    const double away = std::hypot(x - o->c - 0.5, z - o->r - 0.5);
    return away < o->diam / 2 * (1 - up / tall) + 0.3;
  };
  auto ground = [&](double x, double z, std::size_t* index) {
    int col = std::clamp(static_cast<int>(x), 0, c.nx - 1),
        r = std::clamp(static_cast<int>(z), 0, c.ny - 1);
    *index = static_cast<std::size_t>(r) * c.nx + col;
    return c.relief[*index] - z * slope;
  };
  const double target = std::clamp(PreviewTarget(c), 40.0, c.length - 40);
  const double back = std::min(75.0, target + 25);
  const Lane aim = c.RowAt(target).Pick("main"), from = c.RowAt(target - back).Pick("main");
  std::size_t k;
  const double side = (aim.x < c.width / 2 ? -1 : 1) * 14;
  const Vec3 eye{from.x + side, ground(from.x, target - back, &k) + 26, target - back};
  const Vec3 at{aim.x, ground(aim.x, target, &k), target + 12};
  const Vec3 fwd = Normalized(at - eye), right = Normalized(Cross({0, 1, 0}, fwd)),
             up = Cross(fwd, right);
  const double haze = std::max(look.fogEnd * 3, 250.0);
  Canvas out(w, h);
  out.Paint([&](float px, float py) {
    const Vec3 d = Normalized(fwd + right * ((px / w - 0.5) * 1.2) - up * ((py / h - 0.5) * 0.9));
    const float elev = static_cast<float>(d.y);
    Rgba sky = Mix(look.horizon, look.zenith, std::clamp((elev + 0.05f) * 2.2f, 0.0f, 1.0f));
    if (look.stars && TileNoise(px * 0.7f, py * 0.7f, 256, 9) > 0.92f)
      sky = Mix(sky, Rgba{1, 1, 1, 1}, 0.6f);
    const float ridge = 0.03f + 0.06f * TileFbm(px / 60.0f, 0.5f, 64, 3, 55);
    if (elev < ridge) sky = Mix(look.mountains, look.horizon, 0.35f);
    for (double t = 1; t < 900; t += 0.4 + t * 0.008) {
      const double x = eye.x + d.x * t, y = eye.y + d.y * t, z = eye.z + d.z * t;
      if (z < 0 || x < 0 || x > c.width || z > c.length) continue;
      std::size_t i;
      const double g = ground(x, z, &i);
      const bool inObject = inside(i, x, y, z, g);
      if (y > g && !inObject) continue;
      std::size_t j;
      const double gx = ground(x + 1, z, &j) - g, gz = ground(x, z + 1, &j) - g;
      const float light = static_cast<float>(std::clamp(0.6 - 0.5 * gx + 0.45 * gz, 0.05, 1.0));
      Rgba base = inObject                    ? KindColour(what[i]->type)
                  : c.terrain[i] == "ice"     ? Hex(0xA6D2F2)
                  : c.terrain[i] == "rock"    ? Hex(0x6A655E)
                  : c.terrain[i] == "packed"  ? Hex(0xD2DDF0)
                  : c.terrain[i] == "lip"     ? Hex(0xF08A4A)
                  : c.terrain[i] == "landing" ? Hex(0x6AA8F0)
                                              : Hex(0xFAFCFF);
      const Rgba lit = Lit(base, look, inObject ? 0.7f : light);
      return Mix(lit, look.fog, static_cast<float>(std::min(t / haze, 0.85)));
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
  const char* const kSlotKinds[3] = {"spruce", "fir", "shrub"};
  for (const auto& o : c.objects) {
    // A kind the picture cannot hold stands in it as the first eight's tree of its slot.
    std::string kind = o.type;
    for (int k = 0; k < 3; ++k) {
      if (!kTreeColor.count(kind) && kind == c.trees[k]) kind = kSlotKinds[k];
    }
    if (auto it = kTreeColor.find(kind); it != kTreeColor.end())
      trees.At(c.nx - 1 - o.c, o.r) = it->second;
    std::string line = "*[name]" + o.type;
    SPSetInt(line, "x", c.nx - 1 - o.c);
    SPSetInt(line, "z", c.ny - 1 - o.r);
    items += line + "[height]" + Fmt(o.height) + "[diam]" + Fmt(o.diam) + "\n";
  }
  tool.Save(elev, folder + "elev.png");
  tool.Save(terrain, folder + "terrain.png");
  tool.Save(trees, folder + "trees.png");
  tool.Save(Preview(c, ReadPreviewLook(tool, c.env, c.light)), folder + "preview.png");
  tool.WriteText(folder + "items.lst", items);
  tool.WriteText(folder + "course.dim", CourseHeader(c) + "\n" + c.text + "\n");
  tool.WriteText(folder + "route.lst", RouteList(c));
}

// The tree kinds of each location of env/backdrops.lst, where the sources have one.
std::map<std::string, std::string> LocationTrees(const Tool& tool) {
  std::map<std::string, std::string> out;
  std::string text;
  if (!ReadWholeFile(tool.sources + "/env/backdrops.lst", text)) return out;
  CSPList list;
  list.AddText(text);
  for (const auto& line : list) {
    if (SPFindTag(line, "trees") >= 0)
      out[SPGetString(line, "location", "")] = SPGetString(line, "trees", "");
  }
  return out;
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
    const auto treesOf = LocationTrees(tool);
    for (const auto& line : courses) {
      std::string dir = SPGetString(line, "dir", "");
      CourseDesign c;
      std::string error;
      if (!ReadCourseDesign(dir, tool.ReadSource("courses/" + group + "/" + dir + ".course"), c,
                            error)) {
        tool.Fail(error);
      }
      if (auto it = treesOf.find(c.env); !c.treesNamed && it != treesOf.end())
        ReadTreeKinds(it->second, c);
      ShapeCourse(c, static_cast<unsigned>(seed++ * 7919));
      WriteCourse(tool, group, c);
    }
  }
}
