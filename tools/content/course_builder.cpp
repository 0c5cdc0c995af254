// Courses from their definitions in content/courses/<group>/<dir>.course: the elevation,
// terrain and tree pictures, "items.lst", "course.dim" and a preview.
//
// A definition is a list file. Its records (all distances in metres, z measured down the
// course from the top edge, x across it):
//   *[course]     name, author, width, length, play_width, play_length, angle, scale,
//                 startx, starty, env, theme, finish_brake, use_keyframe
//   *[text]       desc, and desc-/name- variants per language code
//   *[path]       at, x: control points of the centre line the route follows
//   *[corridor]   from, to, half: half width of the cleared route
//   *[bumps]      from, to, height, spacing: moguls on the route
//   *[ramp]       at, height, length: a jump ramp across the route
//   *[patch]      terrain (packed, ice, rock), from, to, offset, half
//   *[forest]     from, to, density: trees per square metre off the route
//   *[slalom]     from, to, step, gap: trees left and right of the centre line in turn
//   *[herring]    from, to, step, offset: a line of herring along the route
//   *[checkpoint] at: a checkpoint arch (reset point) across the route
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content_tool.h"
#include "data/sp_list.h"

namespace {

// Colours of "terrain.png" as content/terrains/terrains.lst gives them, and of "trees.png"
// for each object type of content/objects/object_types.lst.
const std::map<std::string, Rgba> kTerrainColor = {{"snow", Hex(0xFFFFFF)},
                                                   {"packed", Hex(0xB4C8FF)},
                                                   {"ice", Hex(0x0078FF)},
                                                   {"rock", Hex(0x808080)}};
enum ObjectKind {
  Herring = 0,
  Flag = 1,
  Gate = 2,
  Checkpoint = 3,
  Post = 4,
  Spruce = 5,
  Fir = 6,
  Shrub = 7
};
const Rgba kTreeColor[8] = {Hex(0x0000FF), Hex(0xC22828), Hex(0x808000), Hex(0xFFFF00),
                            Hex(0xFF80FF), Hex(0xFFFFFF), Hex(0xFF6000), Hex(0x00FF00)};
const char* const kObjectName[8] = {"herring", "flag",   "gate", "checkpoint",
                                    "post",    "spruce", "fir",  "shrub"};

struct Placed {
  int c, r;  // grid column and row
  ObjectKind kind;
  double height, diam;
};

struct Course {
  std::string dir, header, text;
  double width = 60, length = 600, playWidth = 50, playLength = 560, scale = 12, angle = 12,
         startx = 30, starty = 6;
  int nx = 0, ny = 0;
  std::vector<std::pair<double, double>> path;  // (z, x)
  std::vector<std::string> features;
  std::vector<double> relief;        // metres, per grid point
  std::vector<std::string> terrain;  // per grid point
  std::vector<Placed> objects;
};

double Num(const std::string& line, const char* tag, double def) {
  return SPGetFloat(line, tag, static_cast<float>(def));
}

double Smoothstep(double a, double b, double x) {
  double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// The route's centre x at distance z, smoothly between the control points.
double CentreX(const Course& c, double z) {
  if (c.path.empty()) return c.width / 2;
  if (z <= c.path.front().first) return c.path.front().second;
  for (std::size_t i = 1; i < c.path.size(); ++i) {
    if (z <= c.path[i].first) {
      auto [z0, x0] = c.path[i - 1];
      auto [z1, x1] = c.path[i];
      return x0 + (x1 - x0) * Smoothstep(z0, z1, z);
    }
  }
  return c.path.back().second;
}

double HalfWidth(const Course& c, double z) {
  double half = 8;
  for (const auto& f : c.features) {
    if (SPFindTag(f, "corridor") >= 0 && z >= Num(f, "from", 0) && z <= Num(f, "to", 1e9))
      half = Num(f, "half", 8);
  }
  return half;
}

bool Is(const std::string& line, const char* kind) {
  return SPFindTag(line, kind) >= 0;
}

void ShapeRelief(Course& c) {
  c.relief.assign(static_cast<std::size_t>(c.nx) * c.ny, 0);
  const double margin = (c.width - c.playWidth) / 2;
  for (int r = 0; r < c.ny; ++r) {
    double z = r, cx = CentreX(c, z), half = HalfWidth(c, z);
    for (int col = 0; col < c.nx; ++col) {
      double x = col, off = std::fabs(x - cx);
      // A gully along the route, banks rising towards the trees, and walls at the edges.
      double h = 0.02 * std::pow(std::max(0.0, off - half), 1.6);
      h += 0.35 * std::pow(std::max(0.0, margin + 2 - std::min(x, c.width - x)), 1.3);
      h += 0.6 * (TileFbm(static_cast<float>(x / 23), static_cast<float>(z / 23), 64, 4, 99) - 0.5);
      for (const auto& f : c.features) {
        double from = Num(f, "from", 0), to = Num(f, "to", 0);
        if (Is(f, "bumps") && z >= from && z <= to && off < half + 2) {
          double s = Num(f, "spacing", 9), height = Num(f, "height", 0.8);
          double fade = Smoothstep(from, from + 10, z) * (1 - Smoothstep(to - 10, to, z));
          h += fade * height * 0.5 *
               (1 + std::sin(2 * M_PI * z / s) * std::cos(2 * M_PI * (x - cx) / s));
        }
        if (Is(f, "ramp") && off < half + 3) {
          double at = Num(f, "at", 0), len = Num(f, "length", 12), height = Num(f, "height", 1.5);
          if (z >= at && z <= at + len) h += height * std::pow((z - at) / len, 1.4);
        }
      }
      c.relief[static_cast<std::size_t>(r) * c.nx + col] = h;
    }
  }
}

void PaintTerrain(Course& c) {
  c.terrain.assign(c.relief.size(), "snow");
  for (int r = 0; r < c.ny; ++r) {
    double cx = CentreX(c, r), half = HalfWidth(c, r);
    for (int col = 0; col < c.nx; ++col) {
      std::string& t = c.terrain[static_cast<std::size_t>(r) * c.nx + col];
      double off = col - cx;
      if (std::fabs(off) < half * 0.8) t = "packed";
      for (const auto& f : c.features) {
        if (!Is(f, "patch") || r < Num(f, "from", 0) || r > Num(f, "to", 0)) continue;
        double d = std::fabs(off - Num(f, "offset", 0));
        // Ragged edges, so patches look natural.
        double ragged =
            1.5 * TileNoise(static_cast<float>(col / 3.0), static_cast<float>(r / 3.0), 512, 5);
        if (d < Num(f, "half", 5) + ragged) t = SPGetString(f, "terrain", "ice");
      }
    }
  }
}

bool Free(const Course& c, int col, int r, double clearance) {
  for (const auto& o : c.objects) {
    if (std::hypot(o.c - col, o.r - r) < clearance) return false;
  }
  return true;
}

void PlaceObjects(Course& c, Rng& rng) {
  auto place = [&](double x, double z, ObjectKind kind, double height, double diam) {
    int col = static_cast<int>(std::lround(std::clamp(x, 0.0, c.width)));
    int r = static_cast<int>(std::lround(std::clamp(z, 0.0, c.length)));
    c.objects.push_back({col, r, kind, height, diam});
  };
  auto tree = [&](double x, double z) {
    float pick = rng.Unit();
    ObjectKind kind = pick < 0.45f ? Spruce : pick < 0.8f ? Fir : Shrub;
    double base = kind == Spruce ? 2.5 : kind == Fir ? 3.0 : 1.2;
    double v = 1.41, b = base * 1.8;
    double height = b / v + rng.Unit() * (v * b - b / v);
    double diam = height / 1.4 + rng.Unit() * (height - height / 1.4) * 0.6;
    place(x, z, kind, std::round(height * 10) / 10, std::round(diam * 10) / 10);
  };
  place(CentreX(c, c.starty + 3), c.starty + 3, Gate, 6, 9);
  place(CentreX(c, c.playLength), c.playLength, Gate, 6, 9);
  for (const auto& f : c.features) {
    double from = Num(f, "from", 0), to = Num(f, "to", 0);
    if (Is(f, "herring")) {
      for (double z = from; z <= to; z += Num(f, "step", 15))
        place(CentreX(c, z) + Num(f, "offset", 0), z, Herring, 1, 1);
    } else if (Is(f, "checkpoint")) {
      double at = Num(f, "at", 0);
      place(CentreX(c, at), at, Checkpoint, 6, 9);
    } else if (Is(f, "slalom")) {
      int side = 1;
      for (double z = from; z <= to; z += Num(f, "step", 24), side = -side)
        tree(CentreX(c, z) + side * Num(f, "gap", 5), z);
    }
  }
  for (double z = 20; z < c.playLength; z += 40) {
    double cx = CentreX(c, z), half = HalfWidth(c, z);
    place(cx - half - 1, z, Post, 1.6, 0.5);
    place(cx + half + 1, z, Post, 1.6, 0.5);
  }
  for (const auto& f : c.features) {
    if (!Is(f, "forest")) continue;
    double density = Num(f, "density", 0.02);
    for (int r = static_cast<int>(Num(f, "from", 0));
         r <= std::min<int>(c.ny - 1, static_cast<int>(Num(f, "to", 0))); ++r) {
      double cx = CentreX(c, r), half = HalfWidth(c, r);
      for (int col = 0; col < c.nx; ++col) {
        if (std::fabs(col - cx) < half + 2.5 || rng.Unit() > density) continue;
        if (Free(c, col, r, 2.5)) tree(col, r);
      }
    }
  }
}

// A view from above the start down the course, ray-marched over the relief.
Canvas Preview(const Course& c) {
  const int w = 256, h = 192;
  const double slope = std::tan(c.angle * M_PI / 180);
  std::vector<double> treeTop(c.relief.size(), -1);
  for (const auto& o : c.objects) {
    if (o.kind >= Spruce) treeTop[static_cast<std::size_t>(o.r) * c.nx + o.c] = o.height;
  }
  auto ground = [&](double x, double z, std::size_t* index) {
    int col = std::clamp(static_cast<int>(x), 0, c.nx - 1),
        r = std::clamp(static_cast<int>(z), 0, c.ny - 1);
    *index = static_cast<std::size_t>(r) * c.nx + col;
    return c.relief[*index] - z * slope;
  };
  Canvas out(w, h);
  const double camX = c.width / 2, camZ = -30, camY = 42;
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

void WriteCourse(const Tool& tool, const std::string& group, Course& c) {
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
  CSPList items;
  for (const auto& o : c.objects) {
    trees.At(c.nx - 1 - o.c, o.r) = kTreeColor[o.kind];
    std::string line = std::string("*[name]") + kObjectName[o.kind];
    SPSetInt(line, "x", c.nx - 1 - o.c);
    SPSetInt(line, "z", c.ny - 1 - o.r);
    line += "[height]" + Fmt(o.height) + "[diam]" + Fmt(o.diam);
    items.Add(line);
  }
  tool.Save(elev, folder + "elev.png");
  tool.Save(terrain, folder + "terrain.png");
  tool.Save(trees, folder + "trees.png");
  tool.Save(Preview(c), folder + "preview.png");
  std::string itemsText;
  for (const auto& line : items) itemsText += line + "\n";
  tool.WriteText(folder + "items.lst", itemsText);
  tool.WriteText(folder + "course.dim", c.header + "\n" + c.text + "\n");
}

Course ReadCourse(const std::string& dir, const std::string& source) {
  Course c;
  c.dir = dir;
  CSPList list;
  list.AddText(source);
  for (const auto& line : list) {
    if (Is(line, "course")) {
      c.header = line.substr(line.find("[course]") + 8);
      c.width = Num(line, "width", 60);
      c.length = Num(line, "length", 600);
      c.playWidth = Num(line, "play_width", 50);
      c.playLength = Num(line, "play_length", 560);
      c.scale = Num(line, "scale", 12);
      c.angle = Num(line, "angle", 12);
      c.startx = Num(line, "startx", 30);
      c.starty = Num(line, "starty", 6);
    } else if (Is(line, "text")) {
      c.text = line.substr(line.find("[text]") + 6);
    } else if (Is(line, "path")) {
      c.path.emplace_back(Num(line, "at", 0), Num(line, "x", 30));
    } else {
      c.features.push_back(line);
    }
  }
  c.header = "*" + c.header;
  c.text = "*" + c.text;
  c.nx = static_cast<int>(std::lround(c.width)) + 1;  // one point per metre
  c.ny = static_cast<int>(std::lround(c.length)) + 1;
  return c;
}

}  // namespace

void WriteCourses(const Tool& tool) {
  tool.CopySource("courses/groups.lst", "courses/groups.lst");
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
      Course c = ReadCourse(dir, tool.ReadSource("courses/" + group + "/" + dir + ".course"));
      Rng rng(seed++ * 7919);
      ShapeRelief(c);
      PaintTerrain(c);
      PlaceObjects(c, rng);
      WriteCourse(tool, group, c);
    }
  }
}
