/*
 * Builds a character as a tree of nodes from a shape list, keeps each node's transform paired with
 * its inverse, and draws the tree as lit spheres plus a soft shadow pressed onto the terrain.
 * nodes_ owns the nodes in creation order and indexById_ finds them by id, while the parent,
 * firstChild and nextSibling pointers link the tree for drawing. LoadShape starts from a lone root
 * and reads the list line by line: a line either adds a material or adds a node and then runs that
 * node's string of steps. Every step premultiplies a node's transform and postmultiplies its
 * inverse, so the pair stays matched. Poses and animations then clear joints and apply new steps
 * through the public Node calls.
 */
#include "character/character_model.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "render/graphics.h"
#include "render/render_mode.h"
#include "world/course.h"

using namespace gfx;

namespace {

// Used for a node without a material, and for every node when use_materials is off; its values are
// ModelMaterial's defaults.
const ModelMaterial kDefaultMaterial{};
// DrawShadow sets this whole colour once; ShadowVertex keeps its rgb and replaces the alpha by 120
// times its fade factor.
constexpr Color4 kShadowColor{12, 12, 16, 120};

// Clamps to 0..1 first and then truncates: 0.5 gives 127, -2 gives 0 and 3 gives 255.
std::uint8_t UnitByte(double v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255);
}

// Sets the lighting material for both faces and also makes the diffuse values the current colour.
// Only the diffuse alpha is scaled by `alpha`, which is how DrawTranslucent fades the spheres.
void SetMaterial(const ModelMaterial& m, float alpha) {
  const float diffuse[4] = {m.diffuse.r / 255.0f, m.diffuse.g / 255.0f, m.diffuse.b / 255.0f,
                            m.diffuse.a / 255.0f * alpha};
  const float specular[4] = {m.specular.r / 255.0f, m.specular.g / 255.0f, m.specular.b / 255.0f,
                             m.specular.a / 255.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.exponent);
  glColor4f(diffuse[0], diffuse[1], diffuse[2], diffuse[3]);
}

// Draws the node and then its subtree, in pre-order. The node's transform is multiplied onto the
// GL matrix and popped only after its children are drawn, so each child is placed in its parent's
// frame. A node that isn't visible draws nothing but still passes its transform on to its
// children. DrawSphere receives 2 * divisions and divisions, for example 16 and 8 when divisions
// is 8.
void DrawNode(const ModelNode& node, bool useMaterials, float alpha) {
  glPushMatrix();
  glMultMatrixd(ToGlMatrix(node.transform).data());
  const ModelMaterial& m =
      (node.material != nullptr && useMaterials) ? *node.material : kDefaultMaterial;
  if (node.visible) {
    SetMaterial(m, alpha);
    DrawSphere(2 * node.divisions, 1.0, node.divisions);
  }
  for (const ModelNode* child = node.firstChild; child != nullptr; child = child->nextSibling) {
    DrawNode(*child, useMaterials, alpha);
  }
  glPopMatrix();
}

// One vertex of a shadow sphere: pressed onto the terrain, fading out towards its rim.
void ShadowVertex(const Mat4& m, const Vec3& local, const Vec3& centre, double size) {
  Vec3 p = TransformPoint(m, local);
  // A point more than 0.03 above the ground is pulled down to that height, and a lower point keeps
  // its own height.
  p.y = std::min(p.y, GetElevation(p.x, p.z) + 0.03);
  Vec3 n = GetSurfaceNormal(p.x, p.z);
  double d = std::hypot(p.x - centre.x, p.z - centre.z);
  double factor = 1;
  // The alpha is full out to 0.7 of size from the centre, then falls quadratically to 0 at size
  // and stays 0 beyond it. At d/size 0.85, c is 0.5 and factor is 0.75, so the alpha is 90.
  if (d / size > 0.7) {
    double c = std::min((d / size - 0.7) / 0.30000000000000004, 1.0);
    factor = 1 - c * c;
  }
  glNormal3f(static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z));
  glColor4ub(kShadowColor.r, kShadowColor.g, kShadowColor.b,
             static_cast<std::uint8_t>(static_cast<int>(120 * factor + 0.5)));
  glVertex3d(p.x, p.y, p.z);
}

// Tessellates a sphere of radius 1.35 under m into bands of phi. Each pole band is a fan and each
// band between them is a triangle strip, and every vertex goes through ShadowVertex. size is the
// mean length of the rows of m's upper 3x3 times 1.35, the ground radius that the fade is measured
// against. A node scaled to almost nothing draws no shadow.
void ShadowSphere(const Mat4& m) {
  const Vec3 centre = TransformPoint(m, {0, 0, 0});
  double size = 0;
  for (int row = 0; row < 3; ++row) size += Vec3(m.m[row][0], m.m[row][1], m.m[row][2]).Length();
  size = size / 3 * 1.35;
  if (size < 1e-6) return;
  const double step = PI_APPROX / g_settings.kovo_shadow_sphere_div;
  const double r = 1.35, full = 6.283185307;
  auto ring = [&](double phi, double theta) {
    ShadowVertex(m,
                 {r * std::cos(theta) * std::sin(phi), r * std::sin(theta) * std::sin(phi),
                  r * std::cos(phi)},
                 centre, size);
  };
  // The 1e-15 margins stop rounding in the summed angles from adding or dropping a band.
  for (double phi = 0; phi + 1e-15 < PI_APPROX; phi += step) {
    double next = phi + step;
    // The first band fans out from the +z pole to the ring at `next`; repeating theta 0 at the end
    // closes the ring.
    if (phi <= 1e-15) {
      glBegin(GL_TRIANGLE_FAN);
      ShadowVertex(m, {0, 0, r}, centre, size);
      for (double theta = 0; theta + 1e-15 < full; theta += step) ring(next, theta);
      ring(next, 0);
    } else if (next + 1e-15 >= PI_APPROX) {
      glBegin(GL_TRIANGLE_FAN);
      ShadowVertex(m, {0, 0, -r}, centre, size);
      for (double theta = full; theta - 1e-15 > 0; theta -= step) ring(phi, theta);
      ring(phi, 0);
    } else {
      glBegin(GL_TRIANGLE_STRIP);
      for (double theta = 0; theta + 1e-15 < full; theta += step) {
        ring(phi, theta);
        ring(next, theta);
      }
      ring(phi, 0);
      ring(next, 0);
    }
    glEnd();
  }
}

}  // namespace

// Empties everything, the root included, so Root() is null afterwards. Node and material pointers
// handed out earlier are no longer valid, because nodes_ and materials_ own those objects.
void CCharacterModel::ClearModel() {
  nodes_.clear();
  indexById_.fill(-1);
  nodeCount_ = 0;
  materials_.clear();
  materialNames_.clear();
  joints_.clear();
}

// The root gets id 0 at index 0 and is registered as joint "root", so both Root() and
// JointNode("root") find it.
void CCharacterModel::InitRoot() {
  ClearModel();
  auto root = std::make_unique<ModelNode>();
  root->joint = "root";
  nodes_.push_back(std::move(root));
  indexById_[0] = 0;
  nodeCount_ = 1;
  joints_["root"] = 0;
}

// Returns null for an id outside 0..kMaxNodes-1 and for an id not in use, which indexById_ marks
// with -1.
ModelNode* CCharacterModel::Node(int id) const {
  if (id < 0 || id >= kMaxNodes || indexById_[id] < 0) return nullptr;
  return nodes_[static_cast<std::size_t>(indexById_[id])].get();
}

// Rejects an unknown parent, an id out of range or already taken, and a full table, logging the
// reason each time. The new node is appended at the end of its parent's sibling chain, so children
// draw in the order they were added. A joint name that is already registered moves to the newer
// node.
bool CCharacterModel::AddNode(int parentId, int nodeId, const std::string& joint,
                              bool castsShadow) {
  ModelNode* parent = Node(parentId);
  if (parent == nullptr) {
    LogMessage("wrong parent node");
    return false;
  }
  if (nodeId < 0 || nodeId >= kMaxNodes || indexById_[nodeId] >= 0 || nodeCount_ >= kMaxNodes) {
    LogMessage("wrong node id " + std::to_string(nodeId) +
               " in the character shape (ids are 0..255, each once)");
    return false;
  }
  auto node = std::make_unique<ModelNode>();
  node->index = nodeCount_;
  node->id = nodeId;
  node->parent = parent;
  node->parentId = parentId;
  node->joint = joint;
  node->castsShadow = castsShadow;
  if (!joint.empty()) joints_[joint] = nodeId;
  if (parent->firstChild == nullptr) {
    parent->firstChild = node.get();
    parent->firstChildId = nodeId;
  } else {
    ModelNode* last = parent->firstChild;
    while (last->nextSibling != nullptr) last = last->nextSibling;
    last->nextSibling = node.get();
    last->nextSiblingId = nodeId;
  }
  indexById_[nodeId] = nodeCount_++;
  nodes_.push_back(std::move(node));
  return true;
}

namespace {

// What a shape's numbers may be: offsets within a few metres of the parent, turns of at most
// ten times round, scales that keep a part between a millimetre and 100 m (never 0: a scale's
// step is undone by its inverse), a specular exponent as the lighting takes it.
constexpr NumberRange kShapeOffset{-10, 10}, kShapeTurn{-3600, 3600}, kShapeScale{0.001f, 100},
    kShapeExponent{0, 128}, kShapeSphere{-1, 100};

}  // namespace

// Reads the colours as 0..1 triples and stores them as bytes with alpha 255; a missing exponent
// gives 50. If a name repeats, it points to the newest material, while the older one stays owned
// by materials_ for the nodes already using it.
void CCharacterModel::AddMaterial(const std::string& line, const std::string& file) {
  auto material = std::make_unique<ModelMaterial>();
  Vec3 diff = SPGetVector3(line, "diff", {0, 0, 0});
  Vec3 spec = SPGetVector3(line, "spec", {0, 0, 0});
  material->diffuse = {UnitByte(diff.x), UnitByte(diff.y), UnitByte(diff.z), 255};
  material->specular = {UnitByte(spec.x), UnitByte(spec.y), UnitByte(spec.z), 255};
  material->exponent = SPGetFloatWithin(line, "exp", 50, kShapeExponent, file);
  materialNames_[SPGetString(line, "mat", "")] = materials_.size();
  materials_.push_back(std::move(material));
}

const ModelMaterial* CCharacterModel::FindMaterial(const std::string& name) const {
  auto it = materialNames_.find(name);
  return it == materialNames_.end() ? nullptr : materials_[it->second].get();
}

// Each character of `order` is one step, run in sequence on the node. 0 shifts by trans, 1, 2 and
// 3 turn by rot.x, rot.y and rot.z about x, y and z, 4 scales, 5 sets the sphere from "vis", and 9
// turns by rot.z about y. Any other character is skipped. Each step premultiplies the transform,
// so the order of the characters changes the result.
void CCharacterModel::ApplyOrder(int id, const std::string& order, const std::string& line,
                                 const std::string& file) {
  Vec3 trans = SPGetVector3Within(line, "trans", {0, 0, 0}, kShapeOffset, file);
  Vec3 rot = SPGetVector3Within(line, "rot", {0, 0, 0}, kShapeTurn, file);
  Vec3 scale = SPGetVector3Within(line, "scale", {1, 1, 1}, kShapeScale, file);
  for (char step : order) {
    switch (step) {
      case '0':
        NodeShift(id, trans);
        break;
      case '1':
        NodeRotate(id, rot.x, 1);
        break;
      case '2':
        NodeRotate(id, rot.y, 2);
        break;
      case '3':
        NodeRotate(id, rot.z, 3);
        break;
      case '4':
        NodeScale(id, scale);
        break;
      case '5':
        NodeSetSphere(id, SPGetFloatWithin(line, "vis", -1, kShapeSphere, file));
        break;
      case '9':
        NodeRotate(id, rot.z, 2);
        break;
      default:
        break;
    }
  }
}

// The model is reset to a lone root even when the file can't be read. A material line must come
// before the node lines that name it, because a node looks its material up at the moment it is
// added. A node line whose id or parent is rejected adds nothing and runs no steps.
bool CCharacterModel::LoadShape(const std::string& folder, const std::string& file) {
  InitRoot();
  CSPList list;
  if (!list.Load(folder, file)) {
    LogMessage("could not load character", file);
    return false;
  }
  const std::string path = JoinPath(folder, file);
  for (const auto& line : list) {
    if (SPGetInt(line, "material", 0) >= 1) {
      AddMaterial(line, path);
      continue;
    }
    int id = SPGetInt(line, "node", -1);
    if (!AddNode(SPGetInt(line, "par", -1), id, SPGetString(line, "joint", ""),
                 SPGetBool(line, "shad", false))) {
      continue;  // the line's steps have no node to act on
    }
    if (const ModelMaterial* m = FindMaterial(SPGetString(line, "mat", ""))) Node(id)->material = m;
    ApplyOrder(id, SPGetString(line, "order", ""), line, path);
  }
  return true;
}

// With T' = S·T the inverse becomes T⁻¹·S⁻¹, so putting new steps on the left of transform and on
// the right of inverse keeps the two matched, provided stepInverse undoes step.
void CCharacterModel::ApplyStep(ModelNode& node, const Mat4& step, const Mat4& stepInverse) {
  node.transform = step * node.transform;
  node.inverse = node.inverse * stepInverse;
}

bool CCharacterModel::NodeShift(int id, const Vec3& v) {
  ModelNode* n = Node(id);
  if (n == nullptr) return false;
  ApplyStep(*n, Mat4::Translation(v.x, v.y, v.z), Mat4::Translation(-v.x, -v.y, -v.z));
  return true;
}

bool CCharacterModel::NodeRotate(int id, double angle, int axis) {
  ModelNode* n = Node(id);
  if (n == nullptr) return false;
  const char letter = axis == 1 ? 'x' : axis == 2 ? 'y' : axis == 3 ? 'z' : '0';
  ApplyStep(*n, Mat4::AxisRotation(angle, letter), Mat4::AxisRotation(-angle, letter));
  return true;
}

bool CCharacterModel::NodeScale(int id, const Vec3& v) {
  ModelNode* n = Node(id);
  if (n == nullptr) return false;
  // Within LoadShape, kShapeScale keeps every factor at 0.001 or more, so the reciprocals stay
  // finite.
  ApplyStep(*n, Mat4::Scaling(v.x, v.y, v.z), Mat4::Scaling(1 / v.x, 1 / v.y, 1 / v.z));
  return true;
}

// A value of 0 or below hides the sphere and leaves its old divisions. A positive value sets
// radius 1 and takes divisions from kovo_sphere_divisions times value / 10, rounded and clamped to
// 3..16: 20 divisions with value 5 gives 10.
bool CCharacterModel::NodeSetSphere(int id, double value) {
  ModelNode* n = Node(id);
  if (n == nullptr) return false;
  n->visible = value > 0;
  if (n->visible) {
    n->radius = 1.0;
    float divisions =
        static_cast<float>(g_settings.kovo_sphere_divisions) * static_cast<float>(value) / 10.0f;
    n->divisions = std::clamp(static_cast<int>(std::lround(divisions)), 3, 16);
  }
  return true;
}

// The caller must pass the true inverse of m, because ApplyStep relies on it to keep inverse
// matched.
bool CCharacterModel::NodeApplyMatrix(int id, const Mat4& m, const Mat4& inverse) {
  ModelNode* n = Node(id);
  if (n == nullptr) return false;
  ApplyStep(*n, m, inverse);
  return true;
}

// Resets both matrices to identity, which also drops the offset the shape gave the node, so
// callers must place the node again.
bool CCharacterModel::ClearNodeMatrix(int id) {
  ModelNode* n = Node(id);
  if (n == nullptr) return false;
  n->transform = n->inverse = Mat4::Identity();
  return true;
}

int CCharacterModel::JointNode(const std::string& joint) const {
  auto it = joints_.find(joint);
  return it == joints_.end() ? -1 : it->second;
}

bool CCharacterModel::ResetJoint(const std::string& joint) {
  int id = JointNode(joint);
  if (id < 0) return false;
  ClearNodeMatrix(id);
  return true;
}

// Clears only these joints, and a name the shape lacks is skipped. The root isn't in the list, so
// its matrix is left as it is.
void CCharacterModel::ResetPoseJoints() {
  for (const char* joint : {"left_shldr", "right_shldr", "left_hip", "right_hip", "left_knee",
                            "right_knee", "left_ankle", "right_ankle", "tail", "neck", "head"}) {
    ResetJoint(joint);
  }
}

// The inner block ends the Character mode before DrawShadow sets its own. GL_NORMALIZE is needed
// because scaled node matrices would scale the normals too.
void CCharacterModel::DrawModel(int light) const {
  {
    ScopedRenderMode mode(Character);
    glEnable(GL_NORMALIZE);
    if (const ModelNode* root = Root()) DrawNode(*root, use_materials, 1.0f);
    glDisable(GL_NORMALIZE);
  }
  if (g_settings.detail_level > 2) DrawShadow(light);
}

// The alpha reaches the spheres only through the diffuse alpha that SetMaterial sets.
void CCharacterModel::DrawTranslucent(float alpha) const {
  ScopedRenderMode mode(Character);
  glEnable(GL_NORMALIZE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(false);
  if (const ModelNode* root = Root()) DrawNode(*root, use_materials, alpha);
  glDepthMask(true);
  glDisable(GL_NORMALIZE);
}

// Lights 1 and 3 draw no shadow. The tree is walked with its own matrix products rather than GL's
// stack, because ShadowVertex needs positions in world space to look up the terrain. Every node
// passes its matrix on to its children, but only visible nodes with castsShadow draw a sphere.
void CCharacterModel::DrawShadow(int light) const {
  if (light == 1 || light == 3) return;
  ScopedRenderMode mode(CharacterShadow);
  glColor4ub(kShadowColor.r, kShadowColor.g, kShadowColor.b, kShadowColor.a);
  const ModelNode* root = Root();
  if (root == nullptr) {
    LogMessage("couldn't find kovo's root node");
    return;
  }
  std::function<void(const ModelNode&, const Mat4&)> walk = [&](const ModelNode& node,
                                                                const Mat4& parent) {
    Mat4 m = node.transform * parent;
    if (node.visible && node.castsShadow) ShadowSphere(m);
    for (const ModelNode* child = node.firstChild; child != nullptr; child = child->nextSibling)
      walk(*child, m);
  };
  walk(*root, Mat4::Identity());
}
