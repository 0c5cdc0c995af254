#include "world/course_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iterator>

#include "data/message_log.h"
#include "support/course_fixture.h"
#include "support/graphics_fixture.h"
#include "support/reset_globals.h"
#include "world/catalogue.h"
#include "world/course.h"
#include "world/environment.h"

namespace {

const char* kDim = "*[width]20[length]40[angle]0[scale]10\n";

class ObjectsTest : public ::testing::Test, protected FreshGameGlobals {
 protected:
  bool Load(const std::string& dir) {
    LoadCatalogue();
    CourseGroup* group = CurrentCourseGroup();
    return LoadCourse(group->courses[group->index.at(dir)], settings_);
  }
  CourseFixture fx_;
  CourseLoadSettings settings_;
};

TEST(TreePixels, ClassifyByColourRules) {
  struct Case {
    int r, g, b, type;
  } cases[] = {{0, 0, 255, 0},     {194, 40, 40, 1},   {128, 128, 0, 2},    {255, 255, 0, 3},
               {255, 128, 255, 4}, {255, 255, 255, 5}, {255, 96, 0, 6},     {255, 0, 0, -1},
               {0, 255, 0, 7},     {0, 0, 0, -1},      {100, 100, 100, -1}, {140, 50, 210, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(ClassifyTreePixel(c.r, c.g, c.b), c.type) << c.r << "," << c.g << "," << c.b;
}

TEST(TreePixels, RandomSizesStayInTheirRanges) {
  RandomStream random(1);
  for (int i = 0; i < 500; ++i) {
    ObjectSize s = RandomObjectSize(2.5, 3, 3, random);
    EXPECT_GE(s.height, 2.5 / 1.41 - 1e-12);
    EXPECT_LE(s.height, 2.5 * 1.41 + 1e-12);
    EXPECT_GE(s.diam, s.height / 1.4 - 1e-12);
    EXPECT_LE(s.diam, s.height + 1e-12);
  }
}

TEST_F(ObjectsTest, GeneratedObjectsStayInMemoryAndLeaveTheDataFolderAlone) {
  // Image column/row (from the top) -> type: a tree, a herring, a random pine.
  fx_.AddCourse(
      "woods", 5, 5, kDim, [](int, int) { return Grey(127); }, nullptr,
      [](int x, int y) {
        if (x == 1 && y == 1) return Pixel{255, 255, 0};
        if (x == 3 && y == 2) return Pixel{0, 0, 255};
        if (x == 4 && y == 4) return Pixel{255, 255, 255};
        return Pixel{0, 0, 0};
      });
  ASSERT_TRUE(Load("woods"));
  ASSERT_EQ(g_course.trees.size(), 2u);
  ASSERT_EQ(g_course.items.size(), 1u);
  const TreeEntry& tree = g_course.trees[0].type == 3 ? g_course.trees[0] : g_course.trees[1];
  EXPECT_EQ(tree.height, 6);
  EXPECT_EQ(tree.diam, 9);
  // Image column 1 is grid column 3 (x = 15); image row 1 is grid row 1 (z = -10).
  EXPECT_DOUBLE_EQ(tree.pos.x, 15);
  EXPECT_DOUBLE_EQ(tree.pos.z, -10);
  EXPECT_EQ(g_course.items[0].type, 0);
  EXPECT_EQ(g_course.items[0].active, 1);
  EXPECT_DOUBLE_EQ(g_course.items[0].pos.x, 5);

  // The data folder is left as it was; racing the same course again keeps the objects.
  EXPECT_FALSE(std::filesystem::exists(fx_.data.File("courses/default/woods/items.lst")));
  const auto trees = g_course.trees;
  const auto items = g_course.items;
  ASSERT_TRUE(Load("woods"));
  ASSERT_EQ(g_course.trees.size(), trees.size());
  for (std::size_t i = 0; i < trees.size(); ++i) {
    EXPECT_EQ(g_course.trees[i].pos, trees[i].pos);
    EXPECT_EQ(g_course.trees[i].height, trees[i].height);
    EXPECT_EQ(g_course.trees[i].diam, trees[i].diam);
  }
  EXPECT_EQ(g_course.items[0].pos, items[0].pos);
}

TEST_F(ObjectsTest, UnknownNamesBecomeTypeZeroAndMirroringMovesObjects) {
  fx_.AddCourse("listed", 5, 5, kDim, [](int, int) { return Grey(127); });
  fx_.data.Write("courses/default/listed/items.lst",
                 "*[name]nosuch[x]0[z]4[height]2[diam]1\n*[name]tree[x]4[z]0[height]5.5[diam]3\n");
  ASSERT_TRUE(Load("listed"));
  ASSERT_EQ(g_course.items.size(), 1u);
  EXPECT_EQ(g_course.items[0].type, 0);
  EXPECT_DOUBLE_EQ(g_course.items[0].pos.x, 20);
  ASSERT_EQ(g_course.trees.size(), 1u);
  EXPECT_DOUBLE_EQ(g_course.trees[0].pos.z, -40);
  settings_.mirrored = true;
  ASSERT_TRUE(Load("listed"));
  EXPECT_DOUBLE_EQ(g_course.items[0].pos.x, 0);
  EXPECT_DOUBLE_EQ(g_course.trees[0].pos.x, 20);
  EXPECT_FALSE(ObjectTypes()[1].polyhedron.polygons.empty());  // collidable: has a shape
}

// Positions anywhere in the int range of "items.lst" are computed without overflow: an
// extreme column or row lies far off the course on the side it names.
TEST_F(ObjectsTest, ExtremeListedPositionsLieFarOffTheCourseOnTheirSide) {
  fx_.AddCourse("far", 5, 5, kDim, [](int, int) { return Grey(127); });
  const struct {
    const char* x;
    const char* z;
  } cases[] = {{"-2147483648", "0"},
               {"0", "-2147483648"},
               {"2147483647", "2147483647"},
               {"-2147483648", "-2147483648"}};
  for (const auto& c : cases) {
    fx_.data.Write("courses/default/far/items.lst",
                   std::string("*[name]herring[x]") + c.x + "[z]" + c.z + "\n");
    g_course = CourseWorld{};
    ASSERT_TRUE(Load("far"));
    ASSERT_EQ(g_course.items.size(), 1u);
    const double x = std::stod(c.x), z = std::stod(c.z);
    // Column x is grid column 4 - x of 20 m over 4 cells; row z is 40 m over 4 cells.
    EXPECT_DOUBLE_EQ(g_course.items[0].pos.x, (4 - x) / 4 * 20) << c.x;
    EXPECT_DOUBLE_EQ(g_course.items[0].pos.z, (z - 4) / 4 * 40) << c.z;
    EXPECT_TRUE(std::isfinite(g_course.items[0].pos.y));
  }
}

// Types that differ in snap: herring to collect, and markers and landmarks (snap 0) that are
// drawn and never taken. A type without snap is collectable.
const char* kMarkerTypes =
    "*[name]herring[texture]herring.png[snap]1\n"
    "*[name]post[texture]post.png[snap]0\n"
    "*[name]tree[texture]tree.png[coll]1\n"
    "*[name]finish[texture]finish.png[snap]0[usenorm]1[norm]0 0 1\n"
    "*[name]lamp[texture]lamp.png\n";

struct StateCase {
  const char* type;
  int loaded;  // the state after loading, and after every race start
};
const StateCase kStateCases[] = {{"herring", kItemCollectable},
                                 {"post", kItemNotCollectable},
                                 {"finish", kItemNotCollectable},
                                 {"lamp", kItemCollectable}};

TEST_F(ObjectsTest, ItemStatesFollowTheirTypeFromLoadThroughEveryRaceStart) {
  fx_.data.Write("objects/object_types.lst", kMarkerTypes);
  fx_.AddCourse("marked", 5, 5, kDim, [](int, int) { return Grey(127); });
  std::string items;
  for (const StateCase& c : kStateCases) items += std::string("*[name]") + c.type + "[x]2[z]2\n";
  fx_.data.Write("courses/default/marked/items.lst", items);
  ASSERT_TRUE(Load("marked"));
  ASSERT_EQ(g_course.items.size(), std::size(kStateCases));
  for (std::size_t i = 0; i < g_course.items.size(); ++i) {
    EXPECT_EQ(g_course.items[i].active, kStateCases[i].loaded) << kStateCases[i].type;
    EXPECT_EQ(StartingItemState(g_course.items[i].type), kStateCases[i].loaded);
  }
  // Whatever the race before left, the start puts each item back as it was loaded.
  for (const int left : {kItemCollected, kItemCollectable, kItemNotCollectable}) {
    for (ItemEntry& item : g_course.items) item.active = left;
    ResetItems(g_course);
    for (std::size_t i = 0; i < g_course.items.size(); ++i) {
      EXPECT_EQ(g_course.items[i].active, kStateCases[i].loaded)
          << kStateCases[i].type << " left at " << left;
    }
  }
}

TEST_F(ObjectsTest, MarkersGeneratedFromTheTreePictureAreNotCollectable) {
  fx_.data.Write("objects/object_types.lst", kMarkerTypes);
  // Blue stands for type 0 (herring), red for type 1 (post).
  fx_.AddCourse(
      "painted", 5, 5, kDim, [](int, int) { return Grey(127); }, nullptr,
      [](int x, int y) {
        if (x == 1 && y == 1) return Pixel{0, 0, 255};
        if (x == 3 && y == 3) return Pixel{194, 40, 40};
        return Pixel{0, 0, 0};
      });
  ASSERT_TRUE(Load("painted"));
  ASSERT_EQ(g_course.items.size(), 2u);
  for (const ItemEntry& item : g_course.items) {
    EXPECT_EQ(item.active, item.type == 0 ? kItemCollectable : kItemNotCollectable) << item.type;
  }
  EXPECT_TRUE(g_course.trees.empty());
}

class DrawObjectsTest : public GraphicsTest {
 protected:
  // The clip band of 100 m ahead and 20 m behind, trees crosswise up to `treeDetail`, and
  // `types` object types of which the last is a tree.
  static void Prepare(int treeDetail, std::size_t types) {
    g_settings.forward_clip_distance = 100;
    g_settings.backward_clip_distance = 20;
    g_settings.detail_level = 4;
    g_settings.tree_detail_distance = treeDetail;
    ObjectTypes().clear();
    ObjectTypes().resize(types);
    ObjectTypes().back().coll = true;
  }
};

TEST_F(DrawObjectsTest, ObjectsInsideTheClipBandAreDrawnIncludingItsEdge) {
  Prepare(200, 2);
  CourseWorld w;
  for (double z : {-100.0, -100.01, 20.0, 20.01}) w.trees.push_back({{0, 0, z}, 2, 1, 1});
  w.items.push_back({{0, 0, -5}, 1, 1, 1, 0});
  w.items.push_back({{0, 0, -6}, 1, 1, 0, 0});  // collected: not drawn
  int quads = 0;
  gfx::SetDrawObserver([&](const gfx::DrawRecord&) { ++quads; });
  gfx::BeginFrame({kSize, kSize});
  DrawObjects(w, {0, 0, 0});
  gfx::EndFrame();
  EXPECT_EQ(quads, 2 * 2 + 1);  // two trees of two quads each, one item
}

TEST_F(DrawObjectsTest, AnItemIsDrawnUnlessItWasCollected) {
  Prepare(200, 2);
  const struct {
    int state, quads;
  } cases[] = {{kItemCollectable, 1}, {kItemCollected, 0}, {kItemNotCollectable, 1}};
  for (const auto& c : cases) {
    CourseWorld w;
    w.items.push_back({{0, 0, -5}, 1, 1, c.state, 0});
    int quads = 0;
    gfx::SetDrawObserver([&](const gfx::DrawRecord&) { ++quads; });
    gfx::BeginFrame({kSize, kSize});
    DrawObjects(w, {0, 0, 0});
    gfx::EndFrame();
    EXPECT_EQ(quads, c.quads) << "state " << c.state;
  }
}

TEST_F(DrawObjectsTest, BeyondTheDetailDistanceATreeShowsTheQuadFacingTheCamera) {
  Prepare(30, 1);
  struct Case {
    const char* what;
    Vec3 tree;            // the camera stands at the origin
    bool alongX, alongZ;  // the quads drawn: in the x-y plane, in the z-y plane
  };
  const Case cases[] = {
      {"within the distance: crosswise", {0, 0, -29.9}, true, true},
      {"within it diagonally", {21, 0, -21}, true, true},
      {"down the slope beyond it", {0, 0, -30.1}, true, false},
      {"uphill, within it", {3, 0, 19.9}, true, true},
      {"to the side beyond it", {40, 0, -10}, false, true},
      {"diagonally beyond it, more down the slope", {30, 0, -31}, true, false},
  };
  for (const Case& c : cases) {
    CourseWorld w;
    w.trees.push_back({c.tree, 2, 1, 0});
    bool alongX = false, alongZ = false;
    gfx::SetDrawObserver([&](const gfx::DrawRecord& r) {
      // Six vertices a trapezoid; one in the x-y plane spans x (turned by only 1 degree).
      for (std::size_t i = 0; i + 5 < r.vertices.size(); i += 6) {
        float spanX = 0, spanZ = 0;
        for (std::size_t k = i + 1; k < i + 6; ++k) {
          spanX = std::max(spanX, std::abs(r.vertices[k].pos[0] - r.vertices[i].pos[0]));
          spanZ = std::max(spanZ, std::abs(r.vertices[k].pos[2] - r.vertices[i].pos[2]));
        }
        (spanX > spanZ ? alongX : alongZ) = true;
      }
    });
    gfx::BeginFrame({kSize, kSize});
    DrawObjects(w, {0, 0, 0});
    gfx::EndFrame();
    EXPECT_EQ(alongX, c.alongX) << c.what;
    EXPECT_EQ(alongZ, c.alongZ) << c.what;
  }
}

// Trees and items reach the renderer in world coordinates under the camera's own matrix, so
// that the pictures of one texture merge into one draw instead of one draw each.
TEST_F(DrawObjectsTest, EveryPictureIsDrawnUnderTheCamerasMatrix) {
  Prepare(10, 2);
  CourseWorld w;
  for (const Vec3& p : {Vec3{3, 1, -5}, Vec3{-4, 2, -30}, Vec3{12, -1, -60}})
    w.trees.push_back({p, 4, 2, 1});
  w.items.push_back({{1, 0, -8}, 1, 1, kItemCollectable, 0});
  std::vector<std::array<float, 16>> matrices;
  std::vector<float> heights;  // of every corner, in the world
  gfx::SetDrawObserver([&](const gfx::DrawRecord& r) {
    std::array<float, 16> m;
    std::copy(std::begin(r.constants.uModelView), std::end(r.constants.uModelView), m.begin());
    matrices.push_back(m);
    for (const gfx::Vertex& v : r.vertices) heights.push_back(v.pos[1]);
  });
  gfx::BeginFrame({kSize, kSize});
  gfx::glMatrixMode(gfx::GL_MODELVIEW);
  gfx::glLoadIdentity();
  gfx::glTranslated(0, -1.5, 0);  // the camera's matrix
  DrawObjects(w, {0, 1.5, 0});
  gfx::EndFrame();
  ASSERT_EQ(matrices.size(), 2u + 1 + 1 + 1);  // the near tree crosswise, the far ones one quad
  for (const auto& m : matrices) EXPECT_EQ(m, matrices.front());
  EXPECT_FLOAT_EQ(matrices.front()[13], -1.5f) << "the camera's own translation";
  // The pictures stand on their feet in the world: from -1 (the lowest foot) to 6 m.
  EXPECT_FLOAT_EQ(*std::min_element(heights.begin(), heights.end()), -1.0f);
  EXPECT_FLOAT_EQ(*std::max_element(heights.begin(), heights.end()), 6.0f);
}

// A tree picture: a green crown narrowing to its top over a trunk, the rest transparent.
void TreePicture(CTexture& t) {
  t.width = 32;
  t.height = 64;
  t.pixels.assign(32 * 64 * 4, 0);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 32; ++x) {
      std::uint8_t* p = &t.pixels[(y * 32 + x) * 4];
      const int half = y < 52 ? y * 15 / 52 : 2;  // crown, then trunk
      if (std::abs(2 * x - 31) > 2 * half + 1) continue;
      p[0] = static_cast<std::uint8_t>(40 + x * 3), p[1] = static_cast<std::uint8_t>(120 + y);
      p[2] = 60, p[3] = static_cast<std::uint8_t>(std::abs(2 * x - 31) >= 2 * half ? 160 : 255);
    }
  }
  t.id = gfx::CreateTexture(t.width, t.height, t.pixels.data(), false);
}

TEST_F(DrawObjectsTest, TreesDrawnThroughTheirOutlineShowTheSamePixels) {
  Prepare(100, 1);
  ObjectType& type = ObjectTypes()[0];
  type.textureObject = std::make_unique<CTexture>();
  TreePicture(*type.textureObject);
  ASSERT_NE(type.textureObject->id, 0u);
  const std::vector<OutlineEdge> whole = type.outline;
  const CTexture& picture = *type.textureObject;
  const std::vector<OutlineEdge> outline =
      FindPictureOutline(picture.pixels, picture.width, picture.height, 1, 2);
  CourseWorld w;
  // Near and far, straight ahead and to the side (its second quad seen at an angle).
  w.trees.push_back({{0.3, -1.6, -5}, 3, 2, 0});
  w.trees.push_back({{-2.2, -1.2, -4}, 2.5, 2, 0});
  w.trees.push_back({{1.5, -1, -14}, 2, 1.5, 0});
  auto draw = [&](const std::vector<OutlineEdge>& shape) {
    type.outline = shape;
    return Render(
        [&] {
          gfx::glMatrixMode(gfx::GL_PROJECTION);
          gfx::glLoadIdentity();
          gfx::gluPerspective(60, 1, 0.5, 100);
          gfx::glMatrixMode(gfx::GL_MODELVIEW);
          gfx::glLoadIdentity();
          DrawObjects(w, {0, 0, 0});
        },
        {0.2f, 0.3f, 0.9f, 1});
  };
  const Readback wholeShot = draw(whole);
  const Readback outlineShot = draw(outline);
  int differing = 0, tree = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const auto a = wholeShot.At(x, y), b = outlineShot.At(x, y);
      differing += a.r != b.r || a.g != b.g || a.b != b.b;
      tree += a.b < 200;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(tree, 300) << "the trees show in the picture";
}

}  // namespace
