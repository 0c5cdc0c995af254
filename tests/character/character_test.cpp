/*
 * Tests the character model on small shape and animation files written to a temp dir. Shape tests
 * check the order of a node's transform steps, sphere divisions, materials, joints and the child
 * and sibling links, the rejection of bad node lines, and the clamping of extreme numbers with a
 * logged message. Keyframe tests load animation files, blend frames over their durations, clamp
 * extreme values, skip zero-length frames, cache files by folder and name, and set the resting
 * racing pose. Shadow tests capture the vertices of shadow draws through a draw observer and check
 * their heights, their fade at the rim, and when none are drawn.
 */
#include <gtest/gtest.h>

#include "support/logged.h"

#include "character/character_model.h"
#include "character/keyframe.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "support/reset_globals.h"
#include "support/temp_dir.h"

namespace {

// Compares entry by entry with an absolute tolerance; the default 1e-12 suits exact rotations, and
// callers loosen it where clamped scales make the numbers rougher.
bool SameMatrix(const Mat4& a, const Mat4& b, double tol = 1e-12) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (std::fabs(a.m[i][j] - b.m[i][j]) > tol) return false;
    }
  }
  return true;
}

class ShapeTest : public ::testing::Test {
 protected:
  // Globals such as g_settings are reset before each test so that a setting changed by one test,
  // such as the sphere divisions, does not reach the next.
  void SetUp() override { ResetGameGlobals(); }
  bool Load(const std::string& text) {
    dir_.Write("shape.lst", text);
    return model_.LoadShape(dir_.Path(), "shape.lst");
  }
  TempDir dir_;
  CCharacterModel model_;
};

TEST_F(ShapeTest, StepsApplyInTheOrderGiven) {
  ASSERT_TRUE(Load("*[node]1[par]0[order]021[rot]30 60 90\n*[node]2[par]0[order]9[rot]0 0 45\n"));
  Mat4 expected = Mat4::AxisRotation(30, 'x') * Mat4::AxisRotation(60, 'y');  // y first, then x
  EXPECT_TRUE(SameMatrix(model_.Node(1)->transform, expected));
  // The transform times its stored inverse must give the identity, which checks that the inverse
  // is built together with the transform.
  EXPECT_TRUE(
      SameMatrix(model_.Node(1)->transform * model_.Node(1)->inverse, Mat4::Identity(), 1e-12));
  EXPECT_TRUE(SameMatrix(model_.Node(2)->transform, Mat4::AxisRotation(45, 'y')));
}

TEST_F(ShapeTest, SpheresAndTheirDivisions) {
  // With 6 divisions set, vis 1 gives 3 divisions and vis 50 gives 16; [mat]none leaves no
  // material, and node 2, a child of node 1, makes node 3 the next sibling of node 1.
  g_settings.kovo_sphere_divisions = 6;
  ASSERT_TRUE(
      Load("*[material]1[mat]red[diff]1 0 0\n"
           "*[node]1[par]0[vis]1[mat]red[shad]1[order]5\n"
           "*[node]2[par]1[vis]50[order]5\n"
           "*[node]3[par]0[vis]0[order]05[trans]1 0 0\n"
           "*[node]4[par]3[vis]-1[joint]tail[mat]none[order]5\n"));
  EXPECT_EQ(model_.Node(1)->divisions, 3);  // 0.6 rounds to 1, then at least 3
  EXPECT_EQ(model_.Node(2)->divisions, 16);
  EXPECT_TRUE(model_.Node(1)->visible);
  EXPECT_EQ(model_.Node(1)->material->diffuse, (Color4{255, 0, 0, 255}));
  EXPECT_FALSE(model_.Node(3)->visible);
  EXPECT_EQ(model_.Node(4)->material, nullptr);
  EXPECT_EQ(model_.JointNode("tail"), 4);
  EXPECT_EQ(model_.Node(0)->firstChildId, 1);
  EXPECT_EQ(model_.Node(1)->nextSiblingId, 3);
}

TEST_F(ShapeTest, BadNodeLinesAreRejectedWithAMessage) {
  ASSERT_TRUE(Load(
      "*[node]1[par]7[order]5[vis]1\n*[node]300[par]0\n*[par]0[vis]1[order]5\n*[node]2[par]0\n"));
  EXPECT_TRUE(Logged("wrong parent node"));
  EXPECT_TRUE(Logged("wrong node id 300 in the character shape (ids are 0..255, each once)"));
  EXPECT_TRUE(Logged("wrong node id -1 in the character shape (ids are 0..255, each once)"));
  EXPECT_EQ(model_.NodeCount(), 2);
  EXPECT_FALSE(model_.NodeShift(1, {1, 0, 0}));
  EXPECT_FALSE(model_.LoadShape(dir_.Path(), "missing.lst"));
  EXPECT_TRUE(Logged("could not load charactermissing.lst"));
  // A failed load leaves only the root node, so the model is cleared before the file is read.
  EXPECT_EQ(model_.NodeCount(), 1);
}

// A shape's numbers stay within what a part can be: a scale of 0 would leave a step that its
// inverse cannot undo, a huge offset or turn a rider made of infinities.
TEST_F(ShapeTest, HostileNumbersAreBroughtWithinRangeAndNamed) {
  // Every extreme value is clamped and logged with the file path; the product of transform and
  // inverse then uses a looser 1e-6, because a scale of 0.001 leaves less precision.
  ASSERT_TRUE(
      Load("*[material]1[mat]m[diff]1 1 1[exp]1e20\n"
           "*[node]1[par]0[order]04[trans]1e20 0 -1e20[scale]0 1 1\n"
           "*[node]2[par]0[order]1[rot]1e30 0 0\n"));
  const std::string file = dir_.File("shape.lst");
  for (const char* said : {": [exp] 1e+20 is outside 0 to 128, using 128",
                           ": [trans] 1e+20 is outside -10 to 10, using 10",
                           ": [trans] -1e+20 is outside -10 to 10, using -10",
                           ": [scale] 0 is outside 0.001 to 100, using 0.001",
                           ": [rot] 1e+30 is outside -3600 to 3600, using 3600"}) {
    EXPECT_TRUE(Logged(file + said)) << said;
  }
  for (int id : {1, 2}) {
    const Mat4 product = model_.Node(id)->transform * model_.Node(id)->inverse;
    EXPECT_TRUE(SameMatrix(product, Mat4::Identity(), 1e-6)) << "node " << id;
  }
}

class KeyframeTest : public ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    // The neck is node 1 and the head node 2 under it; the hip, knee and ankle are nodes 3 to 5,
    // each directly under the root.
    ASSERT_TRUE(
        Load("*[node]1[par]0[joint]neck\n*[node]2[par]1[joint]head\n*[node]3[par]0[joint]left_hip\n"
             "*[node]4[par]0[joint]left_knee\n*[node]5[par]0[joint]left_ankle\n"));
  }
  double AngleAbout(int id, char axis) {
    const Mat4& m = model_.Node(id)->transform;
    // Reads a rotation angle from two entries of the transform with atan2 and returns degrees:
    // m[0][1] over m[0][0] for z, m[1][2] over m[1][1] for x, and -m[0][2] over m[0][0] for y.
    int a = axis == 'x' ? 1 : 0, b = axis == 'x' ? 2 : axis == 'y' ? 2 : 1;
    return std::atan2(axis == 'y' ? -m.m[a][b] : m.m[a][b], m.m[a][a]) * RAD_TO_DEG;
  }
};

TEST_F(KeyframeTest, FramesBlendOverTheirDurations) {
  // After 0.25 s the model is halfway from frame 0 toward frame 1: the neck is at 20 and x at 1;
  // at 0.75 s it is halfway from 40 back to 0, again 20; at 1.05 s it is past the end.
  dir_.Write("anim.lst", "*[time]0.5[neck]0\n*[time]0.5[neck]40[pos]2 0 0\n*[time]0[neck]0\n");
  KeyframeAnim anim;
  ASSERT_TRUE(LoadKeyframes(anim, dir_.Path(), "anim.lst"));
  StartKeyframes(anim, 0, {0, 0, 0}, model_);
  Vec3 position;
  UpdateKeyframes(anim, 0.25, model_, position);
  EXPECT_NEAR(AngleAbout(1, 'z'), 20, 1e-9);
  EXPECT_NEAR(position.x, 1, 1e-9);
  UpdateKeyframes(anim, 0.25, model_, position);  // frame 1 begins
  UpdateKeyframes(anim, 0.25, model_, position);
  EXPECT_NEAR(AngleAbout(1, 'z'), 20, 1e-9);
  EXPECT_TRUE(anim.active);
  UpdateKeyframes(anim, 0.3, model_, position);  // past the last frame
  EXPECT_FALSE(anim.active);
}

TEST_F(KeyframeTest, HostilePositionsAndTurnsAreBroughtWithinRange) {
  // pos y is clamped to 10 and the neck to -3600; the two-number [hip] value gets its own "brought
  // within" message, and the blended position stays finite.
  dir_.Write("wild.lst", "*[time]1[pos]0 1e20 0[neck]-1e20[hip]1e20 0\n");
  KeyframeAnim anim;
  ASSERT_TRUE(LoadKeyframes(anim, dir_.Path(), "wild.lst"));
  const std::string file = "wild.lst";
  EXPECT_TRUE(Logged(file + ": [pos] 1e+20 is outside -10 to 10, using 10"));
  EXPECT_TRUE(Logged(file + ": [neck] -1e+20 is outside -3600 to 3600, using -3600"));
  EXPECT_TRUE(Logged(file + ": [hip] is outside -3600 to 3600 degrees, brought within"));
  StartKeyframes(anim, 0, {0, 0, 0}, model_);
  Vec3 position;
  UpdateKeyframes(anim, 0.5, model_, position);
  EXPECT_TRUE(std::isfinite(position.y));
  EXPECT_LE(std::fabs(position.y), 10);
}

TEST_F(KeyframeTest, AZeroDurationSkipsAndOneLineStopsAtOnce) {
  // The leading zero-length frame is skipped at once, so 0.01 s is enough to reach frame 1; a
  // single-line file ends on its first update.
  dir_.Write("skip.lst", "*[time]0[neck]10\n*[time]1[neck]30\n*[time]0[neck]50\n");
  KeyframeAnim anim;
  ASSERT_TRUE(LoadKeyframes(anim, dir_.Path(), "skip.lst"));
  StartKeyframes(anim, 0, {}, model_);
  Vec3 p;
  UpdateKeyframes(anim, 0.01, model_, p);
  EXPECT_EQ(anim.frame, 1);
  dir_.Write("one.lst", "*[time]1[neck]10\n");
  KeyframeAnim one;
  ASSERT_TRUE(LoadKeyframes(one, dir_.Path(), "one.lst"));
  StartKeyframes(one, 0, {}, model_);
  UpdateKeyframes(one, 0.01, model_, p);
  EXPECT_FALSE(one.active);
}

TEST_F(KeyframeTest, TheSameFileIsReadOnce) {
  // Files are cached by folder and name: the rewritten three-line a.lst is not read again, so two
  // frames remain; a failed load clears `loaded`, and b/a.lst is loaded as a separate file.
  dir_.Write("a.lst", "*[time]1\n*[time]1\n");
  KeyframeAnim anim;
  ASSERT_TRUE(LoadKeyframes(anim, dir_.Path(), "a.lst"));
  dir_.Write("a.lst", "*[time]1\n*[time]1\n*[time]1\n");
  ASSERT_TRUE(LoadKeyframes(anim, dir_.Path(), "a.lst"));
  EXPECT_EQ(anim.frames.size(), 2u);
  EXPECT_FALSE(LoadKeyframes(anim, dir_.Path(), "gone.lst"));
  EXPECT_FALSE(anim.loaded);
  // Another character's file of the same name is another file.
  dir_.Write("b/a.lst", "*[time]1\n");
  ASSERT_TRUE(LoadKeyframes(anim, dir_.Path(), "a.lst"));
  ASSERT_TRUE(LoadKeyframes(anim, dir_.File("b"), "a.lst"));
  EXPECT_EQ(anim.frames.size(), 1u);
}

TEST_F(KeyframeTest, RestingRacingPose) {
  // With no lean and no steering, the resting pose bends the hip -20, the knee -10, the ankle -20,
  // the neck -50 and the head -30 degrees about z.
  RacingPose(model_, false, {0, 0, 0}, 0, 0, 0, 0);
  EXPECT_NEAR(AngleAbout(3, 'z'), -20, 1e-9);
  EXPECT_NEAR(AngleAbout(4, 'z'), -10, 1e-9);
  EXPECT_NEAR(AngleAbout(5, 'z'), -20, 1e-9);
  EXPECT_NEAR(AngleAbout(1, 'z'), -50, 1e-9);
  EXPECT_NEAR(AngleAbout(2, 'z'), -30, 1e-9);
}

}  // namespace

#include "support/graphics_fixture.h"
#include "world/course.h"

namespace {

class ShadowTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // Detail level 3 and shadow sphere division 4 are set; ball 1 sits 0.5 above the plane, and
    // ball 2 sits at x 3, 2 below it.
    g_course = CourseWorld{};  // no course: the terrain is the level plane y = 0
    g_settings.detail_level = 3;
    g_settings.kovo_shadow_sphere_div = 4;
    dir_.Write("shape.lst",
               "*[node]1[par]0[vis]10[shad]1[order]045[trans]0 0.5 0[scale]0.3 0.3 0.3\n"
               "*[node]2[par]0[vis]10[shad]1[order]045[trans]3 -2 0[scale]0.3 0.3 0.3\n");
    ASSERT_TRUE(model_.LoadShape(dir_.Path(), "shape.lst"));
    // Only draws with pipeline 1, the shadow draws described at shadowVertices_, have their
    // vertices collected.
    gfx::SetDrawObserver([this](const gfx::DrawRecord& d) {
      if (d.pipeline == 1)
        shadowVertices_.insert(shadowVertices_.end(), d.vertices.begin(), d.vertices.end());
    });
  }
  void Draw(int light) {
    // Clearing first means each Draw leaves only the shadow vertices of its own frame.
    shadowVertices_.clear();
    gfx::BeginFrame({kSize, kSize});
    model_.DrawModel(light);
    gfx::EndFrame();
  }
  TempDir dir_;
  CCharacterModel model_;
  std::vector<gfx::Vertex> shadowVertices_;  // drawn with depth test but no depth write
};

TEST_F(ShadowTest, ShadowsPressOntoTheSnowAndFadeAtTheRim) {
  Draw(0);
  ASSERT_FALSE(shadowVertices_.empty());
  bool pressed = false, below = false, faded = false;
  for (const auto& v : shadowVertices_) {
    // Shadows sit no higher than 0.03 over the plane: the ball above is pressed to exactly 0.03,
    // the ball below keeps its own height, and some rim vertices fade below alpha 0.1.
    EXPECT_LE(v.pos[1], 0.03f + 1e-6f);
    pressed |= v.pos[0] < 1 && std::fabs(v.pos[1] - 0.03f) < 1e-6f;  // the ball above the snow
    below |= v.pos[0] > 2 && v.pos[1] < -1;  // the one below keeps its height
    faded |= v.color[3] < 0.1f;
  }
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(below);
  EXPECT_TRUE(faded);
}

TEST_F(ShadowTest, NoShadowsUnderCloudOrNightOrAtLowDetail) {
  // Light settings 1 and 3 draw no shadows, and neither does detail level 2 with light 0.
  for (int light : {1, 3}) {
    Draw(light);
    EXPECT_TRUE(shadowVertices_.empty()) << light;
  }
  g_settings.detail_level = 2;
  Draw(0);
  EXPECT_TRUE(shadowVertices_.empty());
}

}  // namespace
