#include "world/course_objects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "render/graphics.h"
#include "render/render_mode.h"
#include "world/course.h"

using namespace gfx;

namespace {

std::vector<ObjectType> objectTypes;
ListIndex objectIndex;

constexpr double kSizeFactor[6] = {0.5, 0.5, 0.7, 1.0, 1.4, 2.0};
constexpr double kVariation[6] = {1.0, 1.0, 1.22, 1.41, 1.73, 2.0};

// The collision shape shared by every collidable type, in unit size (diameter 1, height
// 1, standing on the origin): a short trunk under an eight-sided cone that follows the
// outline of the tree pictures, whose crowns start low and end in a point.
Polyhedron TreePolyhedron() {
  Polyhedron p;
  const int sides = 8;
  const struct { double y, radius; } rings[] = {{0.0, 0.12}, {0.12, 0.5}, {0.55, 0.32}};
  for (const auto& ring : rings) {
    for (int i = 0; i < sides; ++i) {
      double a = 2 * PI_APPROX * i / sides;
      p.vertices.push_back({ring.radius * std::cos(a), ring.y, ring.radius * std::sin(a)});
    }
  }
  p.vertices.push_back({0, 1, 0});  // the tip
  const int tip = static_cast<int>(p.vertices.size()) - 1;
  std::vector<int> base;
  for (int i = sides - 1; i >= 0; --i) base.push_back(i);
  p.polygons.push_back(base);
  for (int ring = 0; ring < 2; ++ring) {
    for (int i = 0; i < sides; ++i) {
      int j = (i + 1) % sides;
      int lo = ring * sides, hi = (ring + 1) * sides;
      p.polygons.push_back({lo + i, lo + j, hi + j, hi + i});
    }
  }
  for (int i = 0; i < sides; ++i)
    p.polygons.push_back({2 * sides + i, 2 * sides + (i + 1) % sides, tip});
  return p;
}

void EnsureTexture(ObjectType& t) {
  if (t.textureObject || !t.draw) return;
  t.textureObject = std::make_unique<CTexture>();
  t.textureObject->keepPixels = true;  // for the outline below, then dropped
  t.textureObject->Load(g_settings.objects_dir, t.texture, false);
  // Two bands: a tree's crown narrows to its top, so the outline takes 70 to 90 % of the
  // picture's area for four triangles. More and smaller bands cost more than they save:
  // the rasteriser shades every 4 x 4 block a triangle touches in full, and the blocks
  // along the bands' shared edges of a distant tree are shaded once for each band.
  const CTexture& picture = *t.textureObject;
  t.outline = FindPictureOutline(picture.pixels, picture.width, picture.height, 1, 2);
  if (gfx::GraphicsReady()) t.textureObject->DropPixels();
}

// Image column and row of "trees.png" (turned upside down) to the world position: the
// picture lies on the grid as the elevation picture does (mirrored left-right), so column x
// is grid column nx-1-x and row z is grid row ny-1-z. Computed in double: "items.lst" may
// hold any int, and a position off the grid is still a position.
Vec3 WorldPosition(const CourseWorld& w, int x, int z) {
  const double lastColumn = w.nx - 1, lastRow = w.ny - 1;
  double wx = (lastColumn - x) / lastColumn * w.width;
  double wz = (z - lastRow) / lastRow * w.length;
  return {wx, GetElevation(wx, wz), wz};
}

void Place(CourseWorld& w, int type, int x, int z, double height, double diam) {
  ObjectType& t = objectTypes[type];
  EnsureTexture(t);
  Vec3 pos = WorldPosition(w, x, z);
  if (t.coll) {
    w.trees.push_back({pos, height, diam, type});
  } else {
    w.items.push_back({pos, height, diam, StartingItemState(type), type});
  }
}

ObjectSize SizeForType(int type, const CourseLoadSettings& s, RandomStream& random) {
  switch (type) {
    case 2:
    case 3:
      return {6, 9};
    case 5:
      return RandomObjectSize(2.5, s.tree_size, s.tree_variation, random);
    case 6:
      return RandomObjectSize(3.0, s.tree_size, s.tree_variation, random);
    case 7:
      return RandomObjectSize(1.2, s.tree_size, s.tree_variation, random);
    default:
      return {1, 1};
  }
}

// Where a picture stands: its foot in world coordinates, turned about the vertical by the
// angle whose cosine and sine are given (counter-clockwise seen from above, as glRotated).
struct Stand {
  Vec3 foot;
  double cosTurn = 1, sinTurn = 0;
};

// A vertical picture of width `diam` and height `height` standing centred on its foot and
// spanning the horizontal direction `side`: the trapezoids of its outline, each corner placed
// where it lies on the whole picture. The corners go out in world coordinates, so that
// every picture of a frame shares the camera's matrix and pictures of one texture reach the
// renderer as one draw.
void Billboard(const Vec3& side, double diam, double height,
               const std::vector<OutlineEdge>& outline, const Stand& at) {
  auto corner = [&](float s, float t) {
    const Vec3 across = side * (diam * (s - 0.5));
    glTexCoord2f(s, t);
    glVertex3d(at.foot.x + at.cosTurn * across.x + at.sinTurn * across.z,
               at.foot.y + height * (1 - t),
               at.foot.z - at.sinTurn * across.x + at.cosTurn * across.z);
  };
  glBegin(GL_QUADS);
  for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
    const OutlineEdge &top = outline[i], &bottom = outline[i + 1];
    corner(bottom.s0, bottom.t);
    corner(bottom.s1, bottom.t);
    corner(top.s1, top.t);
    corner(top.s0, top.t);
  }
  glEnd();
}

bool InClipBand(double z, const Vec3& camera) {
  return camera.z - g_settings.forward_clip_distance <= z &&
         z <= camera.z + g_settings.backward_clip_distance;
}

struct CrossedQuads {
  bool facingZ = true, facingX = true;  // the quad in the x-y plane, the one in the z-y plane
};

// Up to tree_detail_distance (horizontally) a tree is drawn crosswise. Beyond it only the
// quad that faces the camera more is drawn: the other is seen within 45 degrees of edge-on,
// a sliver of few pixels that costs the rasteriser about as much as a whole picture.
CrossedQuads QuadsToDraw(const Vec3& tree, const Vec3& camera) {
  const double dx = camera.x - tree.x, dz = camera.z - tree.z;
  const double detail = g_settings.tree_detail_distance;
  if (dx * dx + dz * dz <= detail * detail) return {};
  const bool alongZ = std::abs(dz) >= std::abs(dx);
  return {alongZ, !alongZ};
}

void BindType(int type, int& bound) {
  if (type == bound) return;
  bound = type;
  const auto& t = objectTypes[type].textureObject;
  glBindTexture(0, t ? t->id : 0);
}

}  // namespace

std::vector<ObjectType>& ObjectTypes() {
  return objectTypes;
}

int ObjectTypeIndex(const std::string& name) {
  auto it = objectIndex.find(name);
  return it == objectIndex.end() ? -1 : static_cast<int>(it->second);
}

int StartingItemState(int type) {
  const bool known = type >= 0 && type < static_cast<int>(objectTypes.size());
  if (known && !objectTypes[static_cast<std::size_t>(type)].snap) return kItemNotCollectable;
  return kItemCollectable;
}

void ResetItems(CourseWorld& course) {
  for (ItemEntry& item : course.items) item.active = StartingItemState(item.type);
}

bool LoadObjectTypes() {
  CSPList list;
  if (!list.Load(g_settings.objects_dir, "object_types.lst")) {
    LogMessage("could not load object types");
    return false;
  }
  objectTypes.clear();
  objectTypes.resize(list.Count());
  const Polyhedron tree = TreePolyhedron();
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const std::string& line = list.Line(i);
    ObjectType& t = objectTypes[i];
    t.name = SPGetString(line, "name", "");
    t.texture = SPGetString(line, "texture", "");
    t.snap = SPGetInt(line, "snap", 1) != 0;
    t.coll = SPGetBool(line, "coll", false);
    t.draw = SPGetBool(line, "draw", true);
    t.reset = SPGetBool(line, "reset", false);
    t.usenorm = SPGetBool(line, "usenorm", false);
    if (t.usenorm) t.norm = Normalized(SPGetVector3(line, "norm", {0, 1, 0}));
    t.loaded = 1;
    if (t.coll) t.polyhedron = tree;
  }
  objectIndex.clear();
  list.MakeIndex(objectIndex, "name");
  return true;
}

bool LoadItems(CourseWorld& w) {
  if (objectTypes.empty()) {
    LogMessage("No object types loaded.");
    return false;
  }
  CSPList list;
  if (!list.Load(w.folder, "items.lst")) {
    LogMessage("could not load items list");
    return false;
  }
  w.trees.clear();
  w.items.clear();
  for (const auto& line : list) {
    int type = std::max(0, ObjectTypeIndex(SPGetString(line, "name", "")));
    // Metres; the tallest shipped landmark is 18 m.
    const NumberRange size{0, 200};
    const std::string file = w.dir + "/items.lst";
    Place(w, type, SPGetInt(line, "x", 0), SPGetInt(line, "z", 0),
          SPGetFloatWithin(line, "height", 1.0f, size, file),
          SPGetFloatWithin(line, "diam", 1.0f, size, file));
  }
  std::stable_sort(w.trees.begin(), w.trees.end(),
                   [](const TreeEntry& a, const TreeEntry& b) { return a.type < b.type; });
  return true;
}

bool GenerateItems(CourseWorld& w, const CourseLoadSettings& settings) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> px;
  if (!DecodeImage(JoinPath(w.folder, "trees.png"), width, height, px)) {
    LogMessage("unable to open trees.png");
    return false;
  }
  w.trees.clear();
  w.items.clear();
  RandomStream random(settings.seed);
  for (int z = 0; z < w.ny; ++z) {
    int row = height - 1 - z;  // the picture is turned upside down
    for (int x = 0; x < w.nx; ++x) {
      if (row < 0 || x >= width) continue;  // outside a picture of another size
      const std::uint8_t* p = &px[(static_cast<std::size_t>(row) * width + x) * 4];
      int type = ClassifyTreePixel(p[0], p[1], p[2]);
      if (type < 0 || type >= static_cast<int>(objectTypes.size())) continue;
      ObjectSize size = SizeForType(type, settings, random);
      Place(w, type, x, z, size.height, size.diam);
    }
  }
  return true;
}

int ClassifyTreePixel(int r, int g, int b) {
  auto near = [](int value, int target) { return std::abs(value - target) < 10; };
  if (r < 150 && b > 200) return 0;
  if (near(r, 194) && near(g, 40) && near(b, 40)) return 1;
  if (near(r, 128) && near(g, 128) && b < 10) return 2;
  if (r > 220) {
    if (g > 220 && b < 20) return 3;
    if (near(g, 128) && b > 220) return 4;
    if (g > 220 && b > 220) return 5;
    if (near(g, 96) && b < 40) return 6;
    return -1;
  }
  if (r < 40 && g > 220 && b < 80) return 7;
  return -1;
}

ObjectSize RandomObjectSize(double base, int treeSize, int treeVariation, RandomStream& random) {
  double b = base * kSizeFactor[std::clamp(treeSize, 0, 5)];
  double v = kVariation[std::clamp(treeVariation, 0, 5)];
  double u1 = random.Fraction();
  double u2 = random.Fraction();
  double height = b / v + u1 * (v * b - b / v);
  double diam = height / 1.4 + u2 * (height - height / 1.4);
  return {height, diam};
}

void DrawObjects(const CourseWorld& w, const Vec3& camera) {
  ScopedRenderMode mode(CourseObjects);
  glColor4f(1, 1, 1, 1);
  int bound = -1;
  // Above the lowest detail every tree is turned by 1 degree about the vertical.
  const double turn = g_settings.detail_level > 1 ? 1 * M_PI / 180.0 : 0;
  const double cosTurn = std::cos(turn), sinTurn = std::sin(turn);
  for (const auto& t : w.trees) {
    if (!InClipBand(t.pos.z, camera) || !objectTypes[t.type].draw) continue;
    BindType(t.type, bound);
    const Stand at{t.pos, cosTurn, sinTurn};
    const auto& outline = objectTypes[t.type].outline;
    const CrossedQuads quads = QuadsToDraw(t.pos, camera);
    if (quads.facingZ) Billboard({1, 0, 0}, t.diam, t.height, outline, at);
    if (quads.facingX) Billboard({0, 0, 1}, t.diam, t.height, outline, at);
  }
  for (const auto& item : w.items) {
    const ObjectType& type = objectTypes[item.type];
    if (item.active == kItemCollected || !type.draw || !InClipBand(item.pos.z, camera)) continue;
    BindType(item.type, bound);
    Vec3 d = type.usenorm ? type.norm : camera - item.pos;
    d.y = 0;
    d.Normalize();
    Billboard({-d.z, 0, d.x}, item.diam, item.height, type.outline, Stand{item.pos});
  }
}

void ReleaseObjectTextures() {
  for (auto& t : objectTypes) t.textureObject.reset();
}
