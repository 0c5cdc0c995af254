// The characters the data folder ships: each one listed loads without a message, its four
// animations turn only joints its shape has, its portrait is there, and its parts stay where
// the shape puts them once the race poses it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "character/character_model.h"
#include "character/keyframe.h"
#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "data/sp_list.h"
#include "game/characters.h"
#include "render/texture.h"

namespace {

const std::string kCharDir = std::string(GLISSADE_DATA_DIR) + "/char";

std::vector<std::string> ListedFolders() {
  CSPList list;
  EXPECT_TRUE(list.Load(kCharDir, "characters.lst"));
  std::vector<std::string> dirs;
  for (const auto& line : list) dirs.push_back(SPGetString(line, "dir", ""));
  return dirs;
}

// The joint each keyframe value turns (values 1..6 move and turn the root, always there).
const struct {
  int value;
  const char* joint;
} kKeyframeJoints[] = {{7, "neck"},         {8, "head"},        {9, "left_shldr"},
                       {10, "right_shldr"}, {11, "left_shldr"}, {12, "right_shldr"},
                       {13, "left_hip"},    {14, "right_hip"},  {15, "left_knee"},
                       {16, "right_knee"},  {17, "left_ankle"}, {18, "right_ankle"}};

const char* const kAnimations[] = {"start.lst", "finish.lst", "wonrace.lst", "lostrace.lst"};

TEST(ShippedCharacters, EveryListedCharacterLoadsWithItsAnimationsAndPortrait) {
  const std::vector<std::string> dirs = ListedFolders();
  ASSERT_GE(dirs.size(), 3u) << "ship at least three characters";
  EXPECT_EQ(std::set<std::string>(dirs.begin(), dirs.end()).size(), dirs.size())
      << "every character needs a folder of its own";
  for (const std::string& dir : dirs) {
    SCOPED_TRACE(dir);
    const std::string folder = JoinPath(kCharDir, dir);
    ClearMessageLog();
    CCharacterModel model;
    ASSERT_TRUE(model.LoadShape(folder, "shape.lst"));
    EXPECT_EQ(MessageLog().Count(), 0u) << "the shape logs: " << MessageLog().Line(0);
    EXPECT_GT(model.NodeCount(), 10);
    for (const char* file : kAnimations) {
      KeyframeAnim anim;
      ASSERT_TRUE(LoadKeyframes(anim, folder, file)) << file;
      EXPECT_GE(anim.frames.size(), 2u) << file << " needs two frames to play";
      for (const KeyFrame& frame : anim.frames) {
        for (const auto& c : kKeyframeJoints) {
          if (frame[static_cast<std::size_t>(c.value)] == 0) continue;
          EXPECT_GE(model.JointNode(c.joint), 0)
              << file << " turns " << c.joint << ", which the shape does not have";
        }
      }
    }
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(DecodeImage(JoinPath(folder, "preview.png"), width, height, pixels));
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 128);
  }
}

TEST(ShippedCharacters, TheCatalogueOffersEveryOneWithItsEndAnimations) {
  SetDataFolders(GLISSADE_DATA_DIR);
  const std::vector<std::string> dirs = ListedFolders();
  ASSERT_TRUE(LoadCharacters());
  ASSERT_EQ(g_characters.size(), dirs.size());
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    EXPECT_EQ(g_characters[i].dir, dirs[i]);
    EXPECT_TRUE(g_characters[i].end_animations) << dirs[i];
    EXPECT_EQ(g_characters[i].type, 0) << dirs[i] << " is made of spheres";
  }
}

// Node frames in the model's root frame (x left, y forward, z down), by node id.
std::map<int, Mat4> RootFrames(const CCharacterModel& model) {
  std::map<int, Mat4> frames;
  std::function<void(const ModelNode&, const Mat4&)> walk = [&](const ModelNode& n,
                                                                const Mat4& parent) {
    Mat4 m = n.id == 0 ? Mat4::Identity() : n.transform * parent;
    frames[n.id] = m;
    for (const ModelNode* c = n.firstChild; c != nullptr; c = c->nextSibling) walk(*c, m);
  };
  walk(*model.Root(), Mat4::Identity());
  return frames;
}

bool IsIdentity(const Mat4& m) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (std::fabs(m.m[i][j] - (i == j ? 1 : 0)) > 1e-12) return false;
    }
  }
  return true;
}

// A pose clears a joint before turning it, so a joint that carried its own placing would
// fold its part into the body: the head, flippers and feet must keep their places.
TEST(ShippedCharacters, PosedPartsStayWhereTheShapePutsThem) {
  for (const std::string& dir : ListedFolders()) {
    SCOPED_TRACE(dir);
    CCharacterModel model;
    ASSERT_TRUE(model.LoadShape(JoinPath(kCharDir, dir), "shape.lst"));
    for (const char* joint : {"neck", "head", "left_shldr", "right_shldr", "left_hip", "right_hip",
                              "left_knee", "right_knee", "left_ankle", "right_ankle", "tail"}) {
      const int id = model.JointNode(joint);
      if (id >= 0) {
        EXPECT_TRUE(IsIdentity(model.Node(id)->transform)) << joint;
      }
    }
    RacingPose(model, false, {}, 0, 0, 0, 0);
    auto frames = RootFrames(model);
    const Mat4& head = frames[model.JointNode("head")];
    EXPECT_GT(head.m[3][1], 0.3) << "the head rides ahead of the body";
    EXPECT_LT(head.m[3][2], 0.0) << "the head rides above the root";
    const Mat4& left = frames[model.JointNode("left_hip")];
    const Mat4& right = frames[model.JointNode("right_hip")];
    EXPECT_LT(left.m[3][1], -0.2) << "the hips sit at the back";
    EXPECT_GT(left.m[3][0], right.m[3][0]) << "the left hip lies to the left";
    double lowest = -1;
    for (const auto& [id, m] : frames) {
      if (!model.Node(id)->visible) continue;
      const double reachDown =
          std::sqrt(m.m[0][2] * m.m[0][2] + m.m[1][2] * m.m[1][2] + m.m[2][2] * m.m[2][2]);
      lowest = std::max(lowest, m.m[3][2] + reachDown);
      const Vec3 centre{m.m[3][0], m.m[3][1], m.m[3][2]};
      EXPECT_LT(centre.Length(), 1.0) << "node " << id << " is far out for the tree collision";
    }
    // The root rides 0.36 m above the snow: the belly rests on it, neither floats nor sinks.
    EXPECT_GT(lowest, 0.28);
    EXPECT_LT(lowest, 0.4);
  }
}

}  // namespace
