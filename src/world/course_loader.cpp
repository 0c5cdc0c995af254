// Loading a course: the elevation grid from "elev.png", normals, the terrain map from
// "terrain.png", the objects, and mirroring.
#include <cmath>

#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "world/course.h"

// The one loaded course: LoadCourse, FindLoadedCourseAgain and MirrorCourse all work on this
// object.
CourseWorld g_course;

namespace {

// A decoded picture with four bytes per pixel, which is why At steps through the pixels by 4.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  // Grid point (c, r) reads the pixel in column nx-1-c (the image is mirrored left-right
  // onto the grid) and row r from the top; false outside the image.
  const std::uint8_t* At(int c, int r, int nx) const {
    int column = nx - 1 - c;
    if (column < 0 || column >= width || r < 0 || r >= height) return nullptr;
    return &pixels[(static_cast<std::size_t>(r) * width + column) * 4];
  }
};

// The world position of grid point (c, r): x runs from 0 at column 0 to width at column nx-1, and
// z runs from 0 at row 0 down to -length at row ny-1. For example, with nx = 51 and width = 100,
// column 50 lies at x = 100.
Vec3 GridPoint(const CourseWorld& w, int c, int r) {
  return {c * w.width / (w.nx - 1), w.grid[r * w.nx + c].elevation, -r * w.length / (w.ny - 1)};
}

// The elevation picture's size is checked from its header before any grid memory is
// taken: each grid point costs its vertex, render vertex and quadtree node.
bool HasUsableGrid(const CourseWorld& w, const CourseEntry& e) {
  ImageHeader header;
  if (!ReadImageHeader(JoinPath(w.folder, "elev.png"), header)) return false;
  const std::string size = std::to_string(header.width) + " x " + std::to_string(header.height);
  if (header.width < 2 || header.height < 2) {
    LogMessage("course " + e.dir + ": elev.png is " + size +
               " pixels, a course needs at least 2 x 2 grid points");
    return false;
  }
  // The product is taken in 64 bits so that two large int sides cannot overflow before the
  // comparison.
  if (static_cast<std::int64_t>(header.width) * header.height > kMaxCourseGridPoints) {
    LogMessage("course " + e.dir + ": elev.png is " + size + " pixels, more than the " +
               std::to_string(kMaxCourseGridPoints) + " grid points a course may have");
    return false;
  }
  return true;
}

bool ReadElevation(CourseWorld& w, const CourseEntry& e) {
  Image img;
  // The header is checked before DecodeImage, so an oversized picture is rejected without decoding
  // it.
  if (!HasUsableGrid(w, e)) return false;
  if (!DecodeImage(JoinPath(w.folder, "elev.png"), img.width, img.height, img.pixels)) {
    LogMessage("unable to open elev.png");
    return false;
  }
  w.nx = img.width;
  w.ny = img.height;
  // cellX and toGridX are reciprocals. For example, width 100 and nx 51 give 2 metres per cell and
  // 0.5 cells per metre.
  w.cellX = w.width / (w.nx - 1);
  w.cellZ = w.length / (w.ny - 1);
  w.toGridX = (w.nx - 1) / w.width;
  w.toGridZ = (w.ny - 1) / w.length;
  w.grid.assign(static_cast<std::size_t>(w.nx) * w.ny, TerrainVertex{});
  // Each row sinks by its share of the course length times the slope. With angle 45, length 100
  // and row ny/2, the drop is 50, so red 127 with base 127 gives elevation -50. The last row (r =
  // ny-1) drops (ny-1)/ny of the full length, not all of it.
  const double slope = std::tan(e.angle * DEG_TO_RAD);
  for (int r = 0; r < w.ny; ++r) {
    for (int c = 0; c < w.nx; ++c) {
      // At cannot return null here, because nx and ny were just taken from this same picture.
      double red = img.At(c, r, w.nx)[0];
      w.grid[r * w.nx + c].elevation = (red - w.elevationBase) / 255.0 * e.scale -
                                       static_cast<double>(r) / w.ny * e.length * slope;
    }
  }
  return true;
}

// Each triangle's unit normal is turned to point up, whatever the winding, and added to all three
// of its corners. After ComputeNormals normalizes the sums, a vertex normal is the unweighted
// average of the triangles around it.
void AddTriangleNormal(CourseWorld& w, int a, int b, int c) {
  auto point = [&](int i) { return GridPoint(w, i % w.nx, i / w.nx); };
  Vec3 n = Cross(point(b) - point(a), point(c) - point(a));
  if (n.y < 0) n = -n;
  n.Normalize();
  w.grid[a].normal += n;
  w.grid[b].normal += n;
  w.grid[c].normal += n;
}

// Each cell is split along the diagonal that joins its two corners with an even c + r.
void ComputeNormals(CourseWorld& w) {
  // The normals are zeroed first because AddTriangleNormal only adds to them.
  for (auto& v : w.grid) v.normal = {0, 0, 0};
  for (int r = 0; r + 1 < w.ny; ++r) {
    for (int c = 0; c + 1 < w.nx; ++c) {
      int p00 = r * w.nx + c, p10 = p00 + 1, p01 = p00 + w.nx, p11 = p01 + 1;
      // The diagonal alternates like a checkerboard, so neighbouring cells do not all slope the
      // same way.
      if ((c + r) % 2 == 0) {
        AddTriangleNormal(w, p00, p10, p11);
        AddTriangleNormal(w, p00, p11, p01);
      } else {
        AddTriangleNormal(w, p00, p10, p01);
        AddTriangleNormal(w, p10, p11, p01);
      }
    }
  }
  for (auto& v : w.grid) v.normal.Normalize();
}

void BuildRenderVertices(CourseWorld& w) {
  // Render vertices use the same index, c + nx*r, as the grid. Their positions repeat GridPoint's
  // formula in float.
  w.renderVertices.resize(w.grid.size());
  const float width = static_cast<float>(w.width), length = static_cast<float>(w.length);
  for (int r = 0; r < w.ny; ++r) {
    for (int c = 0; c < w.nx; ++c) {
      const TerrainVertex& v = w.grid[r * w.nx + c];
      RenderVertex& out = w.renderVertices[c + w.nx * r];
      out.x = static_cast<float>(c) / static_cast<float>(w.nx - 1) * width;
      out.y = static_cast<float>(v.elevation);
      out.z = -static_cast<float>(r) / static_cast<float>(w.ny - 1) * length;
      out.spare = 0;
      out.nx = static_cast<float>(v.normal.x);
      out.ny = static_cast<float>(v.normal.y);
      out.nz = static_cast<float>(v.normal.z);
      out.one = 1;
      out.color[0] = out.color[1] = out.color[2] = out.color[3] = 255;
    }
  }
}

// The first terrain type whose red, green and blue are each within 29 of the pixel wins, so the
// order of the types decides overlapping matches. A pixel off the picture, or one that matches
// nothing, gets type 0.
int MatchTerrain(const std::uint8_t* px) {
  if (px == nullptr) return 0;
  const auto& types = TerrainTypes();
  for (std::size_t i = 0; i < types.size(); ++i) {
    const Color4& c = types[i].col;
    if (std::abs(px[0] - c.r) < 30 && std::abs(px[1] - c.g) < 30 && std::abs(px[2] - c.b) < 30) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

bool ReadTerrainMap(CourseWorld& w) {
  Image img;
  if (!DecodeImage(JoinPath(w.folder, "terrain.png"), img.width, img.height, img.pixels)) {
    LogMessage("unable to open terrain.png");
    return false;
  }
  // A picture of the wrong size is only logged. Grid points outside it become type 0 through At's
  // null result.
  if (img.width != w.nx || img.height != w.ny) LogMessage("wrong terrain size");
  auto& types = TerrainTypes();
  for (int r = 0; r < w.ny; ++r) {
    for (int c = 0; c < w.nx; ++c) {
      int t = MatchTerrain(img.At(c, r, w.nx));
      w.grid[r * w.nx + c].terrain = static_cast<std::uint8_t>(t);
      // Each terrain type's texture loads once, the first time a grid point uses it. The empty
      // check keeps types[t] from being read when no terrain types exist.
      if (types.empty() || types[t].textureObject) continue;
      types[t].textureObject = std::make_unique<CTexture>();
      types[t].textureObject->Load(g_settings.terrains_dir, types[t].texture, true);
    }
  }
  return true;
}

// The tree is built for a camera above the start, looking down the course.
void InitTree(CourseWorld& w) {
  w.tree.Release();
  // The camera stands 2 above the ground at the start and 4 back toward z = 0, since the course
  // runs toward negative z.
  Vec3 camera{w.start.x, GetElevation(w.start.x, w.start.z) + 2, w.start.z + 4};
  w.tree.Init(w.nx, w.ny, w.width / (w.nx - 1), -w.length / (w.ny - 1), camera,
              g_settings.course_detail_level);
}

// Everything is dropped, textures included. mirrorApplied is reset because the next grid is read
// unmirrored.
void ReleaseCourse(CourseWorld& w) {
  w.tree.Release();
  w.grid.clear();
  w.renderVertices.clear();
  w.trees.clear();
  w.items.clear();
  for (auto& t : TerrainTypes()) t.textureObject.reset();
  ReleaseObjectTextures();
  w.mirrorApplied = false;
}

std::string CourseFolder(const CourseEntry& e) {
  return JoinPath(JoinPath(g_settings.courses_dir, e.group), e.dir);
}

// A course that failed to load is no course: the next request reads it again.
void Forget(CourseWorld& w) {
  w.entry = nullptr;
  w.group.clear();
  w.dir.clear();
}

bool HasUsableSize(const CourseEntry& e) {
  return e.width > 0 && e.length > 0 && e.play_width > 0 && e.play_length > 0;
}

// The steps run in dependency order: normals need the elevation, render vertices need the normals,
// and objects are placed at grid heights. The tree is built last, from the finished grid and the
// start.
bool LoadGrid(CourseWorld& w, const CourseEntry& e, CourseLoadSettings& settings) {
  ReleaseCourse(w);
  w.entry = &e;
  w.group = e.group;
  w.dir = e.dir;
  w.folder = CourseFolder(e);
  w.width = e.width;
  w.length = e.length;
  w.play_width = e.play_width;
  w.play_length = e.play_length;
  // The start's y entry is negated because rows advance toward negative z.
  w.start = {e.startx, 0, -e.starty};
  w.elevationBase = 127;
  w.use_keyframe = e.use_keyframe;
  w.finish_brake = e.finish_brake;
  if (!HasUsableSize(e)) {
    LogMessage("course " + e.dir +
               " has no usable size in course.dim (width, length, play_width and play_length must "
               "be positive)");
    Forget(w);
    return false;
  }
  if (e.width > kMaxCourseMetres || e.length > kMaxCourseMetres) {
    LogMessage("course " + e.dir + " is too large in course.dim: width and length may be at most " +
               IntToText(static_cast<int>(kMaxCourseMetres)) + " metres");
    Forget(w);
    return false;
  }
  if (!ReadElevation(w, e)) {
    LogMessage("could not load course elev map");
    Forget(w);
    return false;
  }
  ComputeNormals(w);
  BuildRenderVertices(w);
  if (!ReadTerrainMap(w)) {
    LogMessage("could not load course terrain map");
    Forget(w);
    return false;
  }
  // Objects are regenerated from trees.png when items.lst is absent or a reload is requested.
  // Otherwise they are read from items.lst.
  if (!FileExists(JoinPath(w.folder, "items.lst")) || settings.reloadItems) {
    GenerateItems(w, settings);
  } else {
    LoadItems(w);
  }
  // The request is cleared so that the next LoadCourse of the same course reuses it.
  settings.reloadItems = false;
  InitTree(w);
  return true;
}

}  // namespace

void FindLoadedCourseAgain() {
  CourseWorld& w = g_course;
  if (w.entry == nullptr) return;
  const CourseEntry* e = FindCourse(w.group + "/" + w.dir);
  // The entry is kept only if the name still leads to the same folder. Otherwise it becomes null,
  // and the next LoadCourse reloads the course.
  w.entry = e != nullptr && CourseFolder(*e) == w.folder ? e : nullptr;
}

bool LoadCourse(const CourseEntry& entry, CourseLoadSettings& settings) {
  CourseWorld& w = g_course;
  // The same course again (its folder names the data folder, the group and the course):
  // only the catalogue entry may have been rebuilt since.
  const bool loaded = w.entry != nullptr && w.folder == CourseFolder(entry);
  // A reload of the objects rebuilds the whole course, grid included.
  if (!loaded || settings.reloadItems) {
    if (!LoadGrid(w, entry, settings)) return false;
  }
  w.entry = &entry;
  // Mirroring is its own inverse. A mirrored course asked for unmirrored is mirrored once more,
  // which restores it, and the flag becomes false.
  if (settings.mirrored != w.mirrorApplied) {
    MirrorCourse();
    w.mirrorApplied = settings.mirrored;
  }
  return true;
}

void MirrorCourse() {
  CourseWorld& w = g_course;
  // Columns are swapped in pairs up to nx/2, so with nx = 5 the pairs are 0↔4 and 1↔3, and the
  // middle column stays.
  for (int r = 0; r < w.ny; ++r) {
    for (int c = 0; c < w.nx / 2; ++c)
      std::swap(w.grid[r * w.nx + c], w.grid[r * w.nx + w.nx - 1 - c]);
  }
  // The terrain is reflected in x, so each normal's x component changes sign.
  for (auto& v : w.grid) v.normal.x = -v.normal.x;
  for (auto& t : w.trees) {
    t.pos.x = w.width - t.pos.x;
    // The grid is already swapped at this point, so the height is read from the mirrored terrain
    // at the object's new x.
    t.pos.y = GetElevation(t.pos.x, t.pos.z);
  }
  for (auto& i : w.items) {
    i.pos.x = w.width - i.pos.x;
    i.pos.y = GetElevation(i.pos.x, i.pos.z);
  }
  BuildRenderVertices(w);
  // The start is mirrored before InitTree because the tree's camera is placed from the start.
  w.start.x = w.width - w.start.x;
  InitTree(w);
}
