/*
 * Builds a posed sphere model from a shape list and ray-traces it into a square picture. ReadNodes
 * turns each node line into a local matrix and its inverse through ApplyOrder and Step, bends
 * named joints by kPose, then chains each node onto its parent to get world matrices; each visible
 * node is a unit sphere under its world matrix. PaintShape projects those spheres to frame them,
 * traces every pixel of a double-size canvas with Trace, and filters it down over an optional
 * ground. The two exported functions differ only in view direction and ground.
 */
#include "character_portrait.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "data/sp_list.h"
#include "math/vec_math.h"

namespace {

struct PortraitNode {
  // Index into the node vector, not the file's node id; -1 only on the root at index 0.
  int parent = -1;
  std::string joint;
  Mat4 transform, inverse;  // relative to the parent, as the game keeps them
  // Products along the parent chain; worldInverse maps world points into the node's unit-sphere
  // space.
  Mat4 world, worldInverse;
  // Set only by a '5' step with vis above 0; invisible nodes are neither framed nor traced.
  bool visible = false;
  Rgba colour{0.5f, 0.5f, 0.5f, 1};
  float shine = 0;  // 0..1, from the material's specular colour
};

struct Material {
  Rgba colour;
  float shine;
};

// The pose of the portrait: the head raised and turned a little to the viewer, the
// flippers or wings slightly open, the feet tucked as in the race.
const struct {
  const char* joint;
  char axis;
  double angle;
} kPose[] = {{"neck", 'z', -35},       {"head", 'z', -30},       {"head", 'y', -20},
             {"left_shldr", 'z', 25},  {"right_shldr", 'z', 25}, {"left_hip", 'z', -20},
             {"right_hip", 'z', -20},  {"left_knee", 'z', -10},  {"right_knee", 'z', -10},
             {"left_ankle", 'z', -20}, {"right_ankle", 'z', -20}};

// Puts the new step in front of the product and its inverse at the back, so inverse stays the
// exact inverse of transform after any number of steps.
void Step(PortraitNode& n, const Mat4& s, const Mat4& inverse) {
  n.transform = s * n.transform;
  n.inverse = n.inverse * inverse;
}

void ApplyOrder(PortraitNode& n, const std::string& line) {
  const Vec3 t = SPGetVector3(line, "trans", {0, 0, 0});
  const Vec3 r = SPGetVector3(line, "rot", {0, 0, 0});
  const Vec3 s = SPGetVector3(line, "scale", {1, 1, 1});
  // Each character is one step, taken in string order; other characters are skipped, and '9' turns
  // by rot's z about the y axis. An empty order leaves transform untouched and the node invisible.
  for (char c : SPGetString(line, "order", "")) {
    const double angle = c == '1' ? r.x : c == '2' ? r.y : r.z;
    const char axis = c == '1' ? 'x' : c == '3' ? 'z' : 'y';
    if (c == '0') {
      Step(n, Mat4::Translation(t.x, t.y, t.z), Mat4::Translation(-t.x, -t.y, -t.z));
    } else if (c == '1' || c == '2' || c == '3' || c == '9') {
      Step(n, Mat4::AxisRotation(angle, axis), Mat4::AxisRotation(-angle, axis));
    } else if (c == '4') {
      Step(n, Mat4::Scaling(s.x, s.y, s.z), Mat4::Scaling(1 / s.x, 1 / s.y, 1 / s.z));
    } else if (c == '5') {
      n.visible = SPGetFloat(line, "vis", -1) > 0;
    }
  }
}

// The nodes in file order with their world matrices in the portrait pose; root first.
std::vector<PortraitNode> ReadNodes(const std::string& shape) {
  CSPList list;
  list.AddText(shape);
  std::map<std::string, Material> materials;
  // File node ids to vector indices; id 0 is already the root at index 0, so a node line claiming
  // id 0 is dropped as a duplicate.
  std::map<int, std::size_t> byId{{0, 0}};
  std::vector<PortraitNode> nodes(1);
  for (const auto& line : list) {
    // Materials are stored by name and must come before the nodes that use them. Shine is the mean
    // of spec, so (0.3, 0.6, 0.9) gives 0.6.
    if (SPGetInt(line, "material", 0) >= 1) {
      Vec3 d = SPGetVector3(line, "diff", {0, 0, 0}), s = SPGetVector3(line, "spec", {0, 0, 0});
      materials[SPGetString(line, "mat", "")] = {Rgba{float(d.x), float(d.y), float(d.z), 1},
                                                 float((s.x + s.y + s.z) / 3)};
      continue;
    }
    const int id = SPGetInt(line, "node", -1), parent = SPGetInt(line, "par", -1);
    // A parent must already be read, so each node's index is greater than its parent's; the single
    // world pass below relies on that.
    if (id < 0 || id > 255 || byId.count(id) || !byId.count(parent)) continue;
    PortraitNode n;
    n.parent = static_cast<int>(byId[parent]);
    n.joint = SPGetString(line, "joint", "");
    auto m = materials.find(SPGetString(line, "mat", ""));
    if (m != materials.end()) n.colour = m->second.colour, n.shine = m->second.shine;
    ApplyOrder(n, line);
    byId[id] = nodes.size();
    nodes.push_back(n);
  }
  // Pose turns come after the file's own steps and are put in front of them; a joint listed twice,
  // like head, gets both turns, the later one in front.
  for (const auto& p : kPose) {
    const auto axis = static_cast<char>(p.axis);
    for (auto& n : nodes) {
      if (n.joint == p.joint)
        Step(n, Mat4::AxisRotation(p.angle, axis), Mat4::AxisRotation(-p.angle, axis));
    }
  }
  // Index 0 is skipped: the root keeps its default matrices and, never visible, is not drawn.
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const PortraitNode& parent = nodes[static_cast<std::size_t>(nodes[i].parent)];
    nodes[i].world = nodes[i].transform * parent.world;
    nodes[i].worldInverse = parent.worldInverse * nodes[i].inverse;
  }
  return nodes;
}

double Dot3(const Vec3& a, const Vec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Half the extent of a node's ellipsoid along the unit direction `w`.
double Reach(const Mat4& m, const Vec3& w) {
  // The unit sphere's extent along w is the length of the 3x3 part times w: a node scaled 2 in x
  // only gives 2 along (1, 0, 0). Translation is left out; the caller adds the centre.
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    const double d = m.m[i][0] * w.x + m.m[i][1] * w.y + m.m[i][2] * w.z;
    sum += d * d;
  }
  return std::sqrt(sum);
}

// Body frame: x to the left, y forward, z down. The viewer is ahead, to the left, above.
struct View {
  Vec3 look = Normalized(Vec3{-0.45, -0.85, 0.4});  // from the viewer into the picture
  Vec3 up, right, light;
  explicit View(Vec3 from = Normalized(Vec3{-0.45, -0.85, 0.4})) : look(from) {
    // Body up is (0, 0, -1) since z points down; up then completes the frame. A look straight
    // along z would give a zero cross product.
    right = Normalized(Cross(look, {0, 0, -1}));
    up = Cross(right, look);
    // Light comes from above, from the viewer's left and from the viewer's side of the figure.
    light = Normalized(up * 0.8 - right * 0.5 - look * 0.6);
  }
};

// The lit colour where the ray through `origin` along the view first meets a sphere.
Rgba Trace(const std::vector<PortraitNode>& nodes, const View& v, const Vec3& origin) {
  double nearest = 1e30;
  const PortraitNode* hit = nullptr;
  Vec3 local;
  for (const auto& n : nodes) {
    if (!n.visible) continue;
    // In node space the node is the unit sphere; the affine map keeps the ray parameter t, so t
    // values from different nodes compare directly.
    const Vec3 o = TransformPoint(n.worldInverse, origin);
    const Vec3 d = TransformDirection(n.worldInverse, v.look);
    const double a = Dot3(d, d), b = 2 * Dot3(o, d), c = Dot3(o, o) - 1;
    const double disc = b * b - 4 * a * c;
    if (disc < 0) continue;
    // Only the near root is tried: a sphere the ray starts inside gives t <= 0 and is not seen.
    const double t = (-b - std::sqrt(disc)) / (2 * a);
    if (t > 0 && t < nearest) nearest = t, hit = &n, local = o + d * t;
  }
  if (hit == nullptr) return Rgba{0, 0, 0, 0};
  const Mat4& inv = hit->worldInverse;  // normals go through the inverse transposed
  // On the unit sphere the local hit point is its own normal.
  Vec3 normal = Normalized({Dot3(local, {inv.m[0][0], inv.m[0][1], inv.m[0][2]}),
                            Dot3(local, {inv.m[1][0], inv.m[1][1], inv.m[1][2]}),
                            Dot3(local, {inv.m[2][0], inv.m[2][1], inv.m[2][2]})});
  const double diffuse = std::max(0.0, Dot3(normal, v.light));
  const Vec3 mirrored = v.light - normal * (2 * Dot3(normal, v.light));
  // The highlight peaks where the reflected light runs along look; power 24 keeps it small.
  const double gloss = hit->shine * 0.45 * std::pow(std::max(0.0, Dot3(mirrored, v.look)), 24);
  // Grazing surfaces are darkened to 0.8, surfaces facing the viewer kept at 1.
  const double rim = 0.8 + 0.2 * std::fabs(Dot3(normal, v.look));
  auto channel = [&](float c) {
    // Colour 0.5, full diffuse, facing the viewer, no gloss: 0.5 × 1.2 × 1 = 0.6.
    return static_cast<float>(std::clamp(c * (0.55 + 0.65 * diffuse) * rim + gloss, 0.0, 1.0));
  };
  return Rgba{channel(hit->colour.r), channel(hit->colour.g), channel(hit->colour.b), 1};
}

Canvas PaintShape(const std::string& shape, int size, const View& view, bool ground) {
  const std::vector<PortraitNode> nodes = ReadNodes(shape);
  // Bounds of the visible spheres on the picture plane: each centre projected on right and up,
  // widened by its reach.
  double left = 1e30, right = -1e30, bottom = 1e30, top = -1e30;
  for (const auto& n : nodes) {
    if (!n.visible) continue;
    // Row 3 of the world matrix holds the node's centre.
    const Vec3 c{n.world.m[3][0], n.world.m[3][1], n.world.m[3][2]};
    const double x = Dot3(c, view.right), y = Dot3(c, view.up);
    const double rx = Reach(n.world, view.right), ry = Reach(n.world, view.up);
    left = std::min(left, x - rx), right = std::max(right, x + rx);
    bottom = std::min(bottom, y - ry), top = std::max(top, y + ry);
  }
  Canvas picture(size, size);
  // With no visible sphere the bounds stay inverted and the untouched canvas is returned.
  if (left > right) return picture;
  const int fine = size * 2;  // painted at twice the size, then filtered down
  // The larger side sets both axes so the figure keeps its proportions; 1.12 leaves a 6% margin
  // each side.
  const double span = std::max(right - left, top - bottom) * 1.12;
  const double cx = (left + right) / 2, cy = (bottom + top) / 2;
  Canvas sharp(fine, fine);
  sharp.Paint([&](float px, float py) {
    // Rows grow downward, so sy is flipped; px = 0 maps to sx = cx - span/2.
    const double sx = cx + (px / fine - 0.5) * span, sy = cy - (py / fine - 0.5) * span;
    // Rays start 10 units back from the plane through the body origin, so any part nearer the
    // viewer than that is cut off.
    return Trace(nodes, view, view.right * sx + view.up * sy - view.look * 10);
  });
  // The ground goes down first so the figure is drawn over it.
  if (ground) {
    picture.FillCircle(size * 0.5f, size * 0.5f, size * 0.48f, Hex(0xD6E6F4));
    picture.FillEllipse(size * 0.5f, size * 0.8f, size * 0.36f, size * 0.08f, Hex(0xB4C8DC));
  }
  picture.Draw(sharp.Scaled(size, size), 0, 0);
  return picture;
}

}  // namespace

Canvas PaintCharacterPortrait(const std::string& shape, int size) {
  return PaintShape(shape, size, View(), true);
}

Canvas PaintCharacterFromBehind(const std::string& shape, int size) {
  // This look points forward and down in the body frame, so the viewer is behind and above.
  return PaintShape(shape, size, View(Normalized(Vec3{0.1, 0.9, 0.45})), false);
}
