/*
 * Builds a 41 x 161 course with bumps and three terrain types, then checks the terrain tree's
 * mesh. After updates from several camera positions, the collected triangles must leave no crack
 * and must cover the grid's whole area. A separate test checks that detail falls away from the
 * camera. SetUp writes the terrain list and the course, loads it and clears the frustum's valid
 * flag before each test.
 */
#include "world/terrain_tree.h"

#include <gtest/gtest.h>

#include <map>

#include "support/course_fixture.h"
#include "world/course.h"
#include "world/environment.h"
#include "world/frustum.h"

namespace {

class TerrainTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These three colours match the pixels of the type image below: white, blue and grey 128.
    fx_.data.Write("terrains/terrains.lst",
                   "*[col]255 255 255\n*[col]0 0 255\n*[col]128 128 128\n");
    // Bumps, a ridge and three terrain types in patches.
    fx_.AddCourse(
        "mixed", 41, 161, "*[width]40[length]160[angle]12[scale]10\n",
        [](int x, int y) {
          return Grey(127 + static_cast<int>(40 * std::sin(x * 0.4) * std::cos(y * 0.15)));
        },
        [](int x, int y) {
          // The patches span several grid points, so many triangles meet a border between types.
          return (x / 7 + y / 23) % 3 == 0   ? Pixel{0, 0, 255}
                 : (x / 5 + y / 17) % 4 == 0 ? Grey(128)
                                             : Grey(255);
        });
    ASSERT_TRUE(fx_.LoadNamed("mixed", settings_));
    CurrentFrustum().valid = false;
  }

  // Every edge of the mesh is shared by two triangles, or lies on the border of the grid.
  void ExpectCrackFree(const std::vector<TerrainTriangle>& tris) {
    // A vertex index is z * nx + x; with nx = 41, index 83 is x 1, z 2.
    const int nx = g_course.nx, ny = g_course.ny;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (const auto& t : tris) {
      for (int i = 0; i < 3; ++i) {
        std::uint32_t a = t.v[i], b = t.v[(i + 1) % 3];
        // Ordering the ends makes a-b and b-a count as the same edge.
        ++edges[{std::min(a, b), std::max(a, b)}];
      }
    }
    auto onBorder = [&](std::uint32_t a, std::uint32_t b) {
      int ax = a % nx, az = a / nx, bx = b % nx, bz = b / nx;
      // An edge lies on the border when both ends share the first or last column, or the first or
      // last row.
      return (ax == bx && (ax == 0 || ax == nx - 1)) || (az == bz && (az == 0 || az == ny - 1));
    };
    int cracks = 0;
    for (const auto& [edge, count] : edges) {
      // An inner edge used once, or any edge used more than twice, counts as a crack.
      if (count == 2) continue;
      if (count == 1 && onBorder(edge.first, edge.second)) continue;
      ++cracks;
    }
    EXPECT_EQ(cracks, 0);
  }

  CourseFixture fx_;
  CourseLoadSettings settings_;
};

TEST_F(TerrainTreeTest, TheMeshHasNoCracksFromAnyCameraPosition) {
  std::vector<TerrainTriangle> tris;
  for (Vec3 camera : {Vec3{20, 5, -2}, Vec3{5, 0, -80}, Vec3{35, -20, -150}, Vec3{20, 40, -60}}) {
    camera.y += GetElevation(camera.x, camera.z);
    for (int i = 0; i < 3; ++i) g_course.tree.Update(camera, false);
    g_course.tree.CollectTriangles(tris, false);
    SCOPED_TRACE(camera.z);
    ExpectCrackFree(tris);
    // The whole course is covered: the mesh's area equals the grid's.
    double area = 0;
    for (const auto& t : tris) {
      // The corners are flattened onto x and z, so the area is counted in grid cells: 40 * 160 =
      // 6400.
      auto p = [&](int i) { return Vec3(t.v[i] % g_course.nx, 0, t.v[i] / g_course.nx); };
      area += Cross(p(1) - p(0), p(2) - p(0)).Length() / 2;
    }
    EXPECT_NEAR(area, 40.0 * 160.0, 1e-6);
  }
}

TEST_F(TerrainTreeTest, DetailFallsWithDistance) {
  std::vector<TerrainTriangle> tris;
  Vec3 camera{20, GetElevation(20, -2) + 3, -2};
  for (int i = 0; i < 3; ++i) g_course.tree.Update(camera, false);
  g_course.tree.CollectTriangles(tris, false);
  int nearCount = 0, farCount = 0;
  // Rows with an index under 40 make up the first quarter of the 160 cell rows, the part nearest
  // the camera.
  for (const auto& t : tris) (t.v[0] / g_course.nx < 40 ? nearCount : farCount) += 1;
  // An even spread would give near about equal to far / 3 (40 rows against 120). More than that
  // means detail gathers near the camera.
  EXPECT_GT(nearCount, farCount / 3);  // the first quarter holds far more than its share
  // The full-resolution mesh has 2 * 40 * 160 = 12800 triangles, so a smaller count shows that
  // distant parts are coarser.
  EXPECT_LT(tris.size(), 2u * 40 * 160);
  EXPECT_EQ(g_course.tree.RootLevel(), 7);  // 2^7 <= 161 < 2^8
}

}  // namespace
