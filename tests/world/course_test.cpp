/*
 * Tests of loading a course: elevation from the picture and the slope, mirroring, terrain
 * matching, surface queries, refusals with their messages, catalogue fields and fallbacks, and
 * numbers brought into range. Each CourseTest writes courses into its own CourseFixture data
 * folder. FreshGameGlobals is a base, so the globals are reset before that fixture is built. Load
 * then reads the catalogue and one course of group "default" into g_course, and the queries such
 * as GetElevation answer for that loaded course.
 */
#include "world/course.h"

#include <gtest/gtest.h>

#include "support/logged.h"

#include <cmath>
#include <functional>

#include "data/message_log.h"
#include "support/course_fixture.h"
#include "support/png_bytes.h"
#include "support/reset_globals.h"
#include "world/catalogue.h"
#include "world/environment.h"

namespace {

// A course 20 m wide and 40 m long with an 18 x 35 m play area, a slope of 10 degrees, a [scale]
// of 10 and a start at x 10.
const char* kDim =
    "*[width]20[length]40[play_width]18[play_length]35[angle]10[scale]10[startx]10[starty]2\n";

class CourseTest : public ::testing::Test, protected FreshGameGlobals {
 protected:
  // Loads the catalogue and the named course of group "default".
  bool Load(const std::string& dir) {
    // Returns false instead of asserting, so tests that expect a refusal can check the result and
    // the log. find is used rather than at, so a folder missing from the index gives false and
    // does not throw.
    if (!LoadCatalogue().courses) return false;
    CourseGroup* group = CurrentCourseGroup();
    auto it = group->index.find(dir);
    if (it == group->index.end()) return false;
    return LoadCourse(group->courses[it->second], settings_);
  }
  // A bumpy course: every picture value differs.
  void AddBumpy(const std::string& dir, int nx = 9, int ny = 17) {
    // Neighbouring greys differ, for example (0,0) is 0, (1,0) is 37 and (0,1) is 91. Terrain
    // pixels are blue wherever x + y is a multiple of 3 and white elsewhere.
    fx_.AddCourse(
        dir, nx, ny, kDim, [](int x, int y) { return Grey((x * 37 + y * 91) % 256); },
        [](int x, int y) {
          return (x + y) % 3 == 0 ? Pixel{0, 0, 255} : Pixel{255, 255, 255};
        });
  }

  CourseFixture fx_;
  CourseLoadSettings settings_;
};

TEST_F(CourseTest, ElevationFallsWithTheSlopeOverNyRows) {
  fx_.AddCourse("flat", 3, 3, "*[width]20[length]1000[angle]10[scale]10\n",
                [](int, int) { return Grey(127); });
  // Grey 127 adds no height, so only the slope remains. With a drop of 1000 * tan(10 degrees),
  // about 176.3 m, row r of the 3 rows sits at r/3 of that drop below row 0.
  ASSERT_TRUE(Load("flat"));
  const double drop = 1000 * std::tan(10 * DEG_TO_RAD);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(g_course.grid[r * 3 + c].elevation, -r / 3.0 * drop, 1e-9);
  }
}

TEST_F(CourseTest, ElevationPictureIsMirroredLeftRightOntoTheGrid) {
  fx_.AddCourse("left", 4, 2, kDim, [](int x, int) { return Grey(x == 0 ? 255 : 127); });
  // Grey 255 in image column 0 lands on grid column 3 of 4. Its 128 steps above grey 127, over 255
  // and times the [scale] of 10, give about 5.02 m on row 0, where the slope adds nothing.
  ASSERT_TRUE(Load("left"));
  EXPECT_NEAR(g_course.grid[3].elevation, 128.0 / 255 * 10, 1e-9);  // column 3 of the grid
  EXPECT_NEAR(g_course.grid[0].elevation, 0, 1e-9);
}

TEST_F(CourseTest, EveryGridPointAnswersItsOwnElevationAndNormalsAreUnit) {
  AddBumpy("bumpy");
  ASSERT_TRUE(Load("bumpy"));
  const auto& w = g_course;
  for (int r = 0; r < w.ny; ++r) {
    for (int c = 0; c < w.nx; ++c) {
      // Grid point (c, r) lies at x = c * width / (nx - 1) and z = -r * length / (ny - 1). On the
      // 9 x 17 course, c = 2 gives 2 / 8 * 20 = 5 m, the value checked below.
      double x = c * w.width / (w.nx - 1), z = -r * w.length / (w.ny - 1);
      EXPECT_NEAR(GetElevation(x, z), w.grid[r * w.nx + c].elevation, 1e-9) << c << "," << r;
      EXPECT_NEAR(w.grid[r * w.nx + c].normal.Length(), 1.0, 1e-12);
      EXPECT_GT(w.grid[r * w.nx + c].normal.y, 0);
      // A point between grid points is checked too, so the interpolated normal must also have unit
      // length.
      EXPECT_NEAR(GetSurfaceNormal(x + 0.3, z - 0.7).Length(), 1.0, 1e-12);
    }
  }
  // There is one render vertex per grid point. Vertex nx + 2 is row 1, column 2.
  EXPECT_EQ(w.renderVertices.size(), w.grid.size());
  EXPECT_FLOAT_EQ(w.renderVertices[w.nx + 2].x, 2.0f / 8 * 20);
}

TEST_F(CourseTest, QueriesOnAFlatCourse) {
  fx_.AddCourse("level", 5, 5, "*[width]20[length]40[angle]0[scale]10\n",
                [](int, int) { return Grey(127); });
  ASSERT_TRUE(Load("level"));
  for (double x : {0.0, 3.3, 12.5, 20.0}) {
    for (double z : {0.0, -7.1, -40.0}) {
      Vec3 n = GetSurfaceNormal(x, z);
      EXPECT_NEAR(n.y, 1.0, 1e-12);
      Plane p = GetSurfacePlane(x, z);
      EXPECT_NEAR(p.Distance({x, 0, z}), 0, 1e-12);
    }
  }
  // On the 5 x 5 grid, (20, -40) is the far corner, index 4 * 5 + 4 = 24, and all the weight falls
  // on it.
  TriangleHit far = FindTriangle(20, -40);
  EXPECT_EQ(far.corner[0], 24);
  EXPECT_DOUBLE_EQ(far.weight[0], 1);
  EXPECT_DOUBLE_EQ(far.weight[1], 0);
  // The test expects a span of 10, the course's [scale], even though every point reads grey 127.
  EXPECT_DOUBLE_EQ(MaxElevation(100) - MinElevation(100), 10);
}

TEST_F(CourseTest, TerrainColoursMatchTheFirstCloseType) {
  fx_.data.Write(
      "terrains/terrains.lst",
      "*[col]120 120 120[texture]a.png\n*[col]100 100 100[texture]b.png\n*[col]0 0 255\n");
  // Grid column 0 gets Grey(100). That is 20 from type 0 and matches type 1 exactly, yet type 0
  // wins because it comes first. Grey(150) is 30 from type 0, which is not under the limit, so it
  // matches no type. The blue pixel is within 20 of type 2.
  const Pixel pixels[] = {Grey(100), Grey(150), {10, 20, 240}};
  fx_.AddCourse(
      "mix", 3, 2, kDim, [](int, int) { return Grey(127); },
      [&](int x, int) { return pixels[2 - x]; });  // grid column c reads image column 2-c
  ASSERT_TRUE(Load("mix"));
  EXPECT_EQ(g_course.grid[0].terrain, 0);  // 20 away from type 0: under 30
  EXPECT_EQ(g_course.grid[1].terrain, 0);  // matches nothing
  EXPECT_EQ(g_course.grid[2].terrain, 2);
  // There is one weight per terrain type. At x 20, z 0 (grid column 2, row 0), all of it goes to
  // type 2.
  std::vector<double> weights;
  GetTerrainWeights(20, 0, weights);
  ASSERT_EQ(weights.size(), 3u);
  EXPECT_NEAR(weights[2], 1.0, 1e-12);
  EXPECT_EQ(GetTerrainAt(20, 0, 0.5), 2);
  EXPECT_EQ(GetTerrainAt(10, 0, 1.5), -1);
}

TEST_F(CourseTest, MirroringTwiceRestoresTheCourse) {
  AddBumpy("bumpy");
  ASSERT_TRUE(Load("bumpy"));
  const auto grid = g_course.grid;
  const Vec3 start = g_course.start;
  settings_.mirrored = true;
  ASSERT_TRUE(Load("bumpy"));
  // Mirrored, grid column 0 takes the old last column, index 8 of 9, and a normal's x changes
  // sign.
  EXPECT_NEAR(g_course.grid[0].elevation, grid[8].elevation, 1e-12);
  EXPECT_NEAR(g_course.grid[0].normal.x, -grid[8].normal.x, 1e-12);
  EXPECT_DOUBLE_EQ(g_course.start.x, 20 - start.x);
  settings_.mirrored = false;
  // Loading unmirrored again must give exactly equal values, not merely close ones, so mirroring
  // must leave no trace in the next load.
  ASSERT_TRUE(Load("bumpy"));
  for (std::size_t i = 0; i < grid.size(); ++i) {
    EXPECT_EQ(g_course.grid[i].elevation, grid[i].elevation);
    EXPECT_EQ(g_course.grid[i].terrain, grid[i].terrain);
    EXPECT_EQ(g_course.grid[i].normal, grid[i].normal);
  }
  EXPECT_EQ(g_course.start, start);
}

TEST_F(CourseTest, BrokenCoursesAreRejectedWithAMessage) {
  struct Case {
    const char* dir;
    int nx, ny;
    std::string dim;
    const char* message;
  } cases[] = {
      {"narrow", 1, 10, kDim, "could not load course elev map"},
      {"short", 10, 1, kDim, "could not load course elev map"},
      {"nowidth", 4, 4, "*[width]0[length]40\n",
       "course nowidth has no usable size in course.dim (width, length, play_width and play_length "
       "must be positive)"},
      {"negative", 4, 4, "*[width]20[length]40[play_length]-5\n",
       "course negative has no usable size in course.dim (width, length, play_width and "
       "play_length must be positive)"},
  };
  // The log is cleared for each case, so Logged sees only this course's message. A 1 x 10 or 10 x
  // 1 picture fails while it is being read, while a zero width or a negative play_length fails the
  // size check.
  for (const auto& c : cases) {
    ClearMessageLog();
    fx_.AddCourse(c.dir, c.nx, c.ny, c.dim, [](int, int) { return Grey(127); });
    EXPECT_FALSE(Load(c.dir)) << c.dir;
    EXPECT_TRUE(Logged(c.message)) << c.dir;
  }
}

// A course whose size cannot be held, or has no cell to ride on, is refused before its
// grid is built, with a message that names the course, the file and the limit.
TEST_F(CourseTest, CoursesOutsideTheSizeLimitsAreRefusedWithTheLimit) {
  struct Case {
    const char* dir;
    std::string elev;  // elev.png's bytes; empty: a valid 4 x 4 picture
    std::string dim;
    std::string message;
  } cases[] = {
      {"vast", PngClaiming(16384, 16384, PngChunk("IDAT", std::string(300, '\0'))), kDim,
       "course vast: elev.png is 16384 x 16384 pixels, more than the 1048576 grid points a "
       "course may have"},
      {"wide", PngClaiming(1025, 1024), kDim,
       "course wide: elev.png is 1025 x 1024 pixels, more than the 1048576 grid points a course "
       "may have"},
      {"dot", PngClaiming(1, 1), kDim,
       "course dot: elev.png is 1 x 1 pixels, a course needs at least 2 x 2 grid points"},
      {"line", PngClaiming(1, 30), kDim,
       "course line: elev.png is 1 x 30 pixels, a course needs at least 2 x 2 grid points"},
      {"long", "", "*[width]20[length]10001[play_width]18[play_length]35\n",
       "course long is too large in course.dim: width and length may be at most 10000 metres"},
      {"broad", "", "*[width]1000000[length]40[play_width]18[play_length]35\n",
       "course broad is too large in course.dim: width and length may be at most 10000 metres"},
  };
  for (const auto& c : cases) {
    ClearMessageLog();
    // AddCourse first writes a valid 4 x 4 picture, and a case with its own bytes overwrites it.
    // 16384 x 16384 is far over 1048576 (1024 x 1024) grid points, and 1025 x 1024 is one column
    // over. Since every case is refused, g_course.grid stays as the reset left it: empty.
    fx_.AddCourse(c.dir, 4, 4, c.dim, [](int, int) { return Grey(127); });
    if (!c.elev.empty())
      fx_.data.Write(std::string("courses/default/") + c.dir + "/elev.png", c.elev);
    EXPECT_FALSE(Load(c.dir)) << c.dir;
    EXPECT_TRUE(Logged(c.message)) << c.dir;
    EXPECT_TRUE(g_course.grid.empty()) << c.dir;
  }
}

// Elevation is 6 x 6, but terrain is 2 x 3 and trees 2 x 2. Grid column 5 reads image column 0,
// which exists, and grid column 0 reads image column 5, which does not. Grid point 35 (row 5)
// falls below the 3 rows, so it stays type 0. Each of the 4 tree pixels gives one tree.
TEST_F(CourseTest, PicturesOfAnotherSizeAreReadInsideTheirBounds) {
  fx_.AddCourse("odd", 6, 6, kDim, [](int, int) { return Grey(127); });
  fx_.WriteImage("courses/default/odd/terrain.png", 2, 3, [](int, int) {
    return Pixel{0, 0, 255};
  });
  fx_.WriteImage("courses/default/odd/trees.png", 2, 2, [](int, int) {
    return Pixel{255, 255, 0};
  });
  ASSERT_TRUE(Load("odd"));
  EXPECT_TRUE(Logged("wrong terrain size"));
  EXPECT_EQ(g_course.grid[5].terrain, 1);  // image column 0 exists
  EXPECT_EQ(g_course.grid[0].terrain, 0);  // image column 5 does not: unmatched
  EXPECT_EQ(g_course.grid[5 * 6 + 5].terrain, 0);
  EXPECT_EQ(g_course.trees.size(), 4u);
}

TEST_F(CourseTest, CatalogueReadsDimensionsTextsAndFallbacks) {
  fx_.AddCourse(
      "described", 3, 3,
      "*[author]Mira[width]30[length]300[env]alp[theme]calm[use_keyframe]1[finish_brake]15\n"
      "*[desc]A long and gentle run through the spruce woods down to the lake shore, "
      "with room to learn.[name-de_DE]Sanfte Abfahrt\n",
      [](int, int) { return Grey(127); });
  fx_.AddCourse("plain", 3, 3, "*[env]nowhere\n", [](int, int) { return Grey(127); });
  fx_.data.Write("courses/groups.lst", "*[dir]default\n*[dir]empty\n");
  // With language 0, the name is expected to be the folder name "described", even though a
  // [name-de_DE] is given.
  g_settings.language = 0;
  // Group "empty" has no courses.lst: that is logged, and the group is left without courses. An
  // unknown [env] falls back to environment 0, a missing [author] to "Unknown", and a missing
  // play_length to 900.
  ASSERT_TRUE(Load("plain"));
  EXPECT_TRUE(Logged("could not load courses.lst"));
  EXPECT_TRUE(Logged("course plain names no known location 'nowhere', using the first"));
  const CourseGroup& group = *CurrentCourseGroup();
  const CourseEntry& d = group.courses[group.index.at("described")];
  EXPECT_EQ(d.author, "Mira");
  EXPECT_EQ(d.width, 30);
  EXPECT_EQ(d.environment, 1);
  EXPECT_TRUE(d.use_keyframe);
  EXPECT_EQ(d.name, "described");
  // The long [desc] is expected to come back as between 2 and 8 lines.
  ASSERT_GE(d.description.size(), 2u);
  EXPECT_LE(d.description.size(), 8u);
  const CourseEntry& p = group.courses[group.index.at("plain")];
  EXPECT_EQ(p.author, "Unknown");
  EXPECT_TRUE(p.description.empty());
  EXPECT_EQ(p.play_length, 900);
  EXPECT_EQ(p.environment, 0);
  EXPECT_TRUE(CourseGroups()["empty"].courses.empty());
}

TEST_F(CourseTest, QueriesAtAPointThatIsNoNumberStayOnTheGrid) {
  fx_.AddCourse("level", 5, 5, kDim, [](int, int) { return Grey(127); });
  ASSERT_TRUE(Load("level"));
  const double nan = std::nan("");
  const double points[][2] = {{nan, -7}, {3, nan}, {nan, nan}};
  // Whichever coordinate is NaN, each corner must still be an index from 0 to 24 of the 5 x 5
  // grid.
  for (const auto& p : points) {
    const TriangleHit t = FindTriangle(p[0], p[1]);
    for (int corner : t.corner) {
      EXPECT_GE(corner, 0);
      EXPECT_LT(corner, 25);
    }
  }
}

TEST_F(CourseTest, NumbersOutsideTheirMeaningAreBroughtInAndNamed) {
  const std::string snow = "*[col]255 255 255";
  struct Case {
    std::string file, text;
    std::function<double()> read;
    double expected;
    std::string logged;  // empty: nothing is reported
  } cases[] = {
      {"terrains/terrains.lst", snow + "[friction]-1e20\n",
       [] { return TerrainTypes()[0].friction; }, 0,
       "terrains.lst: [friction] -1e+20 is outside 0 to 1, using 0"},
      {"terrains/terrains.lst", snow + "[friction]nan\n", [] { return TerrainTypes()[0].friction; },
       0.5, ""},
      {"terrains/terrains.lst", snow + "[depth]1e20\n", [] { return TerrainTypes()[0].depth; }, 0.5,
       "terrains.lst: [depth] 1e+20 is outside 0 to 0.5, using 0.5"},
      {"courses/default/level/course.dim", "*[width]20[length]40[angle]1e20\n",
       [] { return g_course.entry->angle; }, 60,
       "level/course.dim: [angle] 1e+20 is outside 0 to 60, using 60"},
      {"courses/default/level/course.dim",
       "*[width]20[length]40[play_width]18[play_length]35[startx]-1e20\n",
       [] { return g_course.entry->startx; }, 0,
       "level/course.dim: [startx] -1e+20 is outside 0 to 20, using 0"},
  };
  // Each case gets a fresh CourseFixture, so a file written for one case never reaches the next.
  // Out-of-range values are set to the nearer bound and logged with the file, field, value and
  // range; for example, [startx] is limited to 0 to the width of 20. A NaN friction gives 0.5
  // without a message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CourseFixture fx;
    fx.AddCourse("level", 5, 5, kDim, [](int, int) { return Grey(127); });
    fx.data.Write(c.file, c.text);
    ClearMessageLog();
    ASSERT_TRUE(fx.LoadNamed("level", settings_));
    EXPECT_DOUBLE_EQ(c.read(), c.expected);
    if (!c.logged.empty()) {
      EXPECT_TRUE(Logged(c.logged));
    }
  }
}

}  // namespace
