// A character: a tree of up to 256 nodes, each a transform relative to its parent and
// optionally a sphere. Named nodes (joints) are the handles that poses and animations turn;
// the spheres are the body the renderer draws and the tree collisions test.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/sp_list.h"
#include "math/vec_math.h"

struct ModelMaterial {
  Color4 diffuse{128, 128, 128, 255};
  Color4 specular{0, 0, 0, 0};
  float exponent = 0;
};

struct ModelNode {
  ModelNode* parent = nullptr;
  ModelNode* nextSibling = nullptr;
  ModelNode* firstChild = nullptr;
  int index = 0;
  int id = 0;
  int parentId = 99;
  int firstChildId = 99;
  int nextSiblingId = 99;
  std::string joint;
  Mat4 transform;  // node frame relative to the parent frame
  Mat4 inverse;    // kept equal to the inverse of transform
  double radius = 0;
  int divisions = 0;  // sphere tessellation, 3..16
  const ModelMaterial* material = nullptr;
  bool castsShadow = false;
  bool visible = false;
};

inline constexpr int kMaxNodes = 256;

class CCharacterModel {
 public:
  CCharacterModel() { ClearModel(); }

  // Reads a shape list ("shape.lst"); the model then holds the root and every valid node.
  bool LoadShape(const std::string& folder, const std::string& file);
  void InitRoot();
  bool AddNode(int parentId, int nodeId, const std::string& joint, bool castsShadow);
  void AddMaterial(const std::string& line, const std::string& file);
  const ModelMaterial* FindMaterial(const std::string& name) const;
  void ClearModel();

  // Steps in the node's own frame; false when the id is not in use.
  bool NodeShift(int id, const Vec3& v);
  bool NodeRotate(int id, double angle, int axis);  // axis 1 = x, 2 = y, 3 = z
  bool NodeScale(int id, const Vec3& v);
  bool NodeSetSphere(int id, double value);
  bool NodeApplyMatrix(int id, const Mat4& m, const Mat4& inverse);
  bool ClearNodeMatrix(int id);

  bool ResetJoint(const std::string& joint);
  void ResetPoseJoints();
  // The node id of a joint, or -1.
  int JointNode(const std::string& joint) const;

  // Draws the spheres, and the shadow when the detail level and the light allow it
  // (`light`: 0 sunny, 1 cloudy, 2 evening, 3 night).
  void DrawModel(int light) const;
  void DrawShadow(int light) const;
  // The spheres see-through, their opacity times `alpha` (0..1), without a shadow and
  // without depth writes: what lies behind still shows, and nothing drawn later is hidden.
  void DrawTranslucent(float alpha) const;

  ModelNode* Node(int id) const;
  const ModelNode* Root() const { return Node(0); }
  int NodeCount() const { return nodeCount_; }

  bool use_materials = true;

 private:
  void ApplyStep(ModelNode& node, const Mat4& step, const Mat4& stepInverse);
  void ApplyOrder(int id, const std::string& order, const std::string& line,
                  const std::string& file);

  std::vector<std::unique_ptr<ModelNode>> nodes_;
  std::array<int, kMaxNodes> indexById_{};
  int nodeCount_ = 0;
  std::vector<std::unique_ptr<ModelMaterial>> materials_;
  std::map<std::string, std::size_t> materialNames_;
  std::map<std::string, int> joints_;
};
